/*
 * Shows the label's pixmap scaled to fit the contents rectangle with its aspect ratio kept and
 * centred there, over an optional background fill. pictureRect computes that placement once;
 * paintEvent draws into it, and the fixed size hints keep the pixmap from driving the layout.
 */
#include "platform/ui/imageview.h"

#include <QPainter>

ImageView::ImageView(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

void ImageView::setBackground(const QColor &color)
{
    m_background = color;
    update();
}

QRect ImageView::pictureRect() const
{
    if (!hasPicture())
        return {};
    // Example: a 200x100 contents area and a 400x400 pixmap give a 100x100 picture at x = 0 + (200
    // - 100) / 2 = 50, y = 0.
    const QRect area = contentsRect();
    const QSize scaled = pixmap().size().scaled(area.size(), Qt::KeepAspectRatio);
    return QRect(area.x() + (area.width() - scaled.width()) / 2,
                 area.y() + (area.height() - scaled.height()) / 2, scaled.width(), scaled.height());
}

// The picture never decides the view's size: the window lays the view out.
QSize ImageView::sizeHint() const
{
    return QSize(100, 75);
}

QSize ImageView::minimumSizeHint() const
{
    return QSize(1, 1);
}

void ImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A fully transparent background, the default, is not painted at all.
    if (m_background.alpha() > 0)
        painter.fillRect(rect(), m_background);
    const QRect target = pictureRect();
    if (!target.isEmpty()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(target, pixmap());
    }
    // The frame is drawn last, so it stays on top of the picture.
    drawFrame(&painter);
}
