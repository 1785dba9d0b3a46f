/*
 * Keeps the hint and icon in fields so they can be set before any tray icon exists. setActive
 * creates the system tray icon on first activation and replays both onto it.
 */
#include "platform/ui/trayicon.h"

#include <QSystemTrayIcon>

TrayIcon::TrayIcon(QObject *parent)
    : QObject(parent)
{}

TrayIcon::~TrayIcon() = default;

void TrayIcon::setHint(const QString &hint)
{
    m_hint = hint;
    if (m_tray) {
        QString shown = hint;
        // Turns CRLF into LF first and then any lone CR, so "a\r\nb" gets one line break, not two.
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        m_tray->setToolTip(shown);
    }
}

void TrayIcon::setIcon(const QIcon &icon)
{
    m_icon = icon;
    if (m_tray)
        m_tray->setIcon(icon);
}

void TrayIcon::setActive(bool active)
{
    m_active = active;
    if (active && !m_tray && QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray = new QSystemTrayIcon(this);
        setIcon(m_icon);
        setHint(m_hint);
    }
    if (m_tray)
        m_tray->setVisible(active);
}

bool TrayIcon::shown() const
{
    return m_tray && m_tray->isVisible();
}
