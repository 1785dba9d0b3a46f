/*
 * Paints a panel in layers from the edge inwards and reports mouse activity as signals.
 * updateMargins keeps the contents margins in step with the painted layers, so the caption and
 * child widgets sit inside the frame, ring, padding and border lines. Setters that change those
 * widths recompute the margins. Setters that only change colours or text just repaint.
 */
#include "platform/ui/panel.h"

#include "platform/rtl/colors.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

Panel::Panel(QWidget *parent)
    : QFrame(parent)
{}

QColor Panel::color() const
{
    return palette().color(QPalette::Window);
}

void Panel::setColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    // The colour is written both to the palette and to the dynamic property, so either source sees
    // the same value.
    setProperty("color", Rtl::windowsColorNumber(color));
    update();
}

void Panel::setGradient(const QColor &top, const QColor &bottom)
{
    m_gradient = true;
    m_gradientTop = top;
    m_gradientBottom = bottom;
    update();
}

void Panel::clearGradient()
{
    m_gradient = false;
    update();
}

void Panel::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void Panel::setCaptionAlignment(Qt::Alignment alignment)
{
    m_captionAlignment = alignment;
    update();
}

void Panel::setCaptionColor(const QColor &color)
{
    m_captionColor = color;
    update();
}

void Panel::setBorderSides(BorderSides sides)
{
    m_borderSides = sides;
    updateMargins();
}

void Panel::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    update();
}

void Panel::setPadding(int pixels)
{
    m_padding = qMax(0, pixels);
    updateMargins();
}

void Panel::setOuterFrame(bool on)
{
    m_outerFrame = on;
    updateMargins();
}

void Panel::setRingWidth(int pixels)
{
    m_ringWidth = qMax(0, pixels);
    updateMargins();
}

void Panel::setRingColor(const QColor &color)
{
    m_ringColor = color;
    update();
}

void Panel::updateMargins()
{
    // Example: an outer frame, ringWidth 2, padding 3 and only the Left border side give a left
    // margin of 1 + 2 + 3 + 1 = 7 and 6 on the other sides.
    const int ring = (m_outerFrame ? 1 : 0) + m_ringWidth;
    auto side = [this, ring](BorderSide s) {
        return ring + m_padding + (m_borderSides.testFlag(s) ? 1 : 0);
    };
    setContentsMargins(side(Left), side(Top), side(Right), side(Bottom));
    update();
}

QSize Panel::sizeHint() const
{
    const QMargins m = contentsMargins();
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, m_caption);
    // The caption's size plus the margins, but never smaller than the QFrame's own hint.
    return QSize(text.width() + m.left() + m.right(), text.height() + m.top() + m.bottom())
        .expandedTo(QFrame::sizeHint());
}

void Panel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_gradient) {
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, m_gradientTop);
        gradient.setColorAt(1, m_gradientBottom);
        painter.fillRect(rect(), gradient);
    } else {
        // Without a gradient the palette's Window colour is used, which is the value setColor
        // stored.
        painter.fillRect(rect(), color());
    }

    if (!m_caption.isEmpty()) {
        painter.setPen(m_captionColor);
        painter.setFont(font());
        // The caption is laid out in contentsRect, inside every margin, and TextShowMnemonic turns
        // "&" into an underline.
        painter.drawText(contentsRect(), int(m_captionAlignment) | Qt::TextShowMnemonic, m_caption);
    }

    QRect edge = rect();
    if (m_outerFrame) {
        painter.setPen(m_borderColor);
        // The rectangle is shrunk by one because drawRect with a one-pixel pen covers width + 1
        // pixels.
        painter.drawRect(edge.adjusted(0, 0, -1, -1));
        // The edge moves one pixel inwards, so the ring starts inside the frame line. This matches
        // the 1 that updateMargins counts for the frame.
        edge.adjust(1, 1, -1, -1);
    }
    if (m_ringWidth > 0) {
        const QRect inner = edge.adjusted(m_ringWidth, m_ringWidth, -m_ringWidth, -m_ringWidth);
        QRegion band(edge);
        band -= QRegion(inner);
        // Clipping to the band between edge and inner fills only the ring and leaves the centre
        // already painted.
        painter.setClipRegion(band);
        painter.fillRect(edge, m_ringColor);
        painter.setClipping(false);
        edge = inner;
    }

    // The border lines run along the innermost edge left by the frame and the ring. Each side
    // takes its one pixel of margin there.
    painter.setPen(m_borderColor);
    const int left = edge.left();
    const int top = edge.top();
    const int right = edge.right();
    const int bottom = edge.bottom();
    if (m_borderSides.testFlag(Left))
        painter.drawLine(left, top, left, bottom);
    if (m_borderSides.testFlag(Top))
        painter.drawLine(left, top, right, top);
    if (m_borderSides.testFlag(Right))
        painter.drawLine(right, top, right, bottom);
    if (m_borderSides.testFlag(Bottom))
        painter.drawLine(left, bottom, right, bottom);
}

void Panel::mousePressEvent(QMouseEvent *event)
{
    // The mouse handlers do not call the base handler, so the event stays accepted and does not
    // reach the parent widget.
    emit mouseDown(event->button(), event->position().toPoint());
}

void Panel::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMove(event->buttons(), event->position().toPoint());
}

void Panel::mouseReleaseEvent(QMouseEvent *event)
{
    emit mouseUp(event->button(), event->position().toPoint());
}

void Panel::leaveEvent(QEvent *event)
{
    // Leaving and double-clicking first run the base handler, then emit the signal.
    QFrame::leaveEvent(event);
    emit mouseLeave();
}

void Panel::mouseDoubleClickEvent(QMouseEvent *event)
{
    QFrame::mouseDoubleClickEvent(event);
    emit doubleClicked();
}
