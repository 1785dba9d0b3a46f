/*
 * A widget that fills a share of its width from two counts, a total and a number complete. The
 * setters clamp these counts and call update, and paintEvent derives the filled width from
 * percent(), so the bar moves in whole-percent steps.
 */
#include "platform/ui/progressbar.h"

#include <QPainter>

ProgressBar::ProgressBar(QWidget *parent)
    : QWidget(parent)
{}

void ProgressBar::setTotalParts(int total)
{
    total = qMax(0, total);
    if (total == m_totalParts)
        return;
    m_totalParts = total;
    // A new total makes the old count meaningless, so it starts again from 0.
    m_partsComplete = 0;
    update();
}

void ProgressBar::setPartsComplete(int parts)
{
    m_partsComplete = qBound(0, parts, m_totalParts);
    update();
}

int ProgressBar::percent() const
{
    // A total of 0 gives 0 and avoids a division by zero. For 1 of 3 parts the formula gives
    // (200+3)/6 = 33, and for 2 of 3 it gives (400+3)/6 = 67.
    if (m_totalParts <= 0)
        return 0;
    // Rounded half up, in 64 bits so that large totals cannot overflow.
    return int((qint64(m_partsComplete) * 200 + m_totalParts) / (qint64(m_totalParts) * 2));
}

void ProgressBar::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void ProgressBar::setBarColor(const QColor &color)
{
    m_barColor = color;
    update();
}

void ProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor);
    // On a bar 250 pixels wide at 33 percent, 250*33/100 = 82 pixels are filled.
    const int filled = width() * percent() / 100;
    if (filled > 0)
        painter.fillRect(QRect(0, 0, filled, height()), m_barColor);
}
