/*
 * A strip with a clear button and a stretching label: the label's text is set from outside, and a
 * click on the button is passed on as clearClicked.
 */
#include "platform/ui/gridfilterbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

GridFilterBox::GridFilterBox(QWidget *parent)
    : QWidget(parent)
    , m_clear(new QToolButton(this))
    , m_label(new QLabel(this))
{
    // The widget fills its own background with the palette's Window colour, so it is opaque.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    m_clear->setText(QStringLiteral("X"));
    m_clear->setAutoRaise(true);
    layout->addWidget(m_clear);
    layout->addWidget(m_label, 1);
    connect(m_clear, &QToolButton::clicked, this, &GridFilterBox::clearClicked);
}

void GridFilterBox::setText(const QString &text)
{
    m_label->setText(text);
}

QString GridFilterBox::text() const
{
    return m_label->text();
}
