#include "platform/ui/toolbar.h"

#include "platform/ui/actionbutton.h"

#include <QHBoxLayout>

ToolBar::ToolBar(QWidget *parent)
    : Panel(parent)
    , m_layout(new QHBoxLayout(this))
{
    setGradient(QColor(255, 255, 255), QColor(214, 220, 232));
    m_layout->setContentsMargins(2, 1, 2, 1);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
}

ActionButton *ToolBar::addButton(Action *action)
{
    auto *button = new ActionButton(action, this);
    // The stretch stays last, so buttons gather at the left.
    m_layout->insertWidget(m_layout->count() - 1, button);
    return button;
}

void ToolBar::addSpacer(int pixels)
{
    m_layout->insertSpacing(m_layout->count() - 1, pixels);
}

ActionButton *ToolBar::insertButton(int index, Action *action)
{
    auto *button = new ActionButton(action, this);
    insertWidget(index, button);
    return button;
}

void ToolBar::insertWidget(int index, QWidget *widget)
{
    const int items = m_layout->count() - 1; // the stretch stays last
    m_layout->insertWidget(index < 0 || index > items ? items : index, widget);
}

int ToolBar::indexOf(QWidget *widget) const
{
    return m_layout->indexOf(widget);
}
