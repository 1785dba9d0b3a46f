#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

class QSystemTrayIcon;

// An icon in the desktop's notification area with a hint. Where the desktop has no such area it
// shows nothing and reports nothing; everything else behaves the same. A carriage return in the
// hint breaks the line, as it does in the Windows notification area.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    explicit TrayIcon(QObject *parent = nullptr);
    ~TrayIcon() override;

    QString hint() const { return m_hint; }
    void setHint(const QString &hint);
    void setIcon(const QIcon &icon);

    // Shows the icon while active (where there is a notification area).
    bool active() const { return m_active; }
    void setActive(bool active);

    // True when the icon really stands in the desktop's notification area.
    bool shown() const;

private:
    QSystemTrayIcon *m_tray = nullptr; // child; only where the desktop has a notification area
    QString m_hint;
    QIcon m_icon;
    bool m_active = false;
};
