/*
 * Draws an optional one-pixel frame around the DataGrid whose colour depends on whether its tree
 * view has the keyboard focus. setFocusFrameColors stores both colours and sets a one-pixel layout
 * margin when either colour is valid. That margin leaves room for paintEvent to draw the frame
 * after the normal painting. A focusChanged connection repaints the grid so the frame follows the
 * focus.
 */
#include "platform/ui/datagrid.h"

#include "platform/ui/gridtreeview.h"

#include <QApplication>
#include <QLayout>
#include <QPainter>

void DataGrid::setFocusFrameColors(const QColor &focused, const QColor &unfocused)
{
    const bool first = !m_frameFocused.isValid() && !m_frameUnfocused.isValid();
    m_frameFocused = focused;
    m_frameUnfocused = unfocused;
    const int margin = focused.isValid() || unfocused.isValid() ? 1 : 0;
    layout()->setContentsMargins(margin, margin, margin, margin);
    if (first && margin)
        connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
    update();
}

QColor DataGrid::focusFrameColor() const
{
    return m_view->hasFocus() ? m_frameFocused : m_frameUnfocused;
}

void DataGrid::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    const QColor frame = focusFrameColor();
    if (!frame.isValid())
        return;
    QPainter painter(this);
    painter.setPen(frame);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
