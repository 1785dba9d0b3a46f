/*
 * Wraps text over at most m_maximumLines lines, with linesFor(width) as the single layout rule.
 * sizeHint, lineCount, shownLines and paintEvent all call linesFor at the contents width, so what
 * is drawn and the height asked for agree. m_shownLines keeps the line count from the last width.
 * resizeEvent compares against it and calls updateGeometry only when the count changes, which is
 * how the fixed-height label grows or shrinks as its width changes.
 */
#include "platform/ui/elidedlabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

ElidedLabel::ElidedLabel(QWidget *parent)
    : QLabel(parent)
{
    // The text is measured and drawn as plain characters, so rich-text markup would be shown
    // literally.
    setTextFormat(Qt::PlainText);
    // A Fixed vertical policy makes the layout use exactly the height from sizeHint: the line
    // count times the line height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setMaximumLines(int Lines)
{
    // A count below 1 is clamped to 1. The line count is then recomputed because it may change at
    // the same width.
    m_maximumLines = std::max(1, Lines);
    m_shownLines = lineCount();
    updateGeometry();
    update();
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    // The preferred width fits the whole text on one line, rounded up. The height follows the
    // lines at the current width.
    return {int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + m.left() + m.right(),
            lineCount() * fontMetrics().height() + m.top() + m.bottom()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    // A minimum just wide enough for "..." lets a layout shrink the label almost completely.
    return {fontMetrics().horizontalAdvance(QStringLiteral("...")) + m.left() + m.right(),
            sizeHint().height()};
}

QStringList ElidedLabel::linesFor(int width) const
{
    const QFontMetricsF fm(font());
    const QString all = text();
    // Measured as the text is drawn, in fractions of a pixel.
    const auto fits = [&](const QString &line) { return fm.horizontalAdvance(line) <= width; };
    const auto cut = [&](const QString &line) {
        return fits(line) ? line : fm.elidedText(line, Qt::ElideRight, width);
    };
    // With one line allowed, or when everything fits, the result is a single line, cut if needed.
    if (m_maximumLines < 2 || fits(all))
        return {cut(all)};
    // The first comma after which the rest fits keeps what belongs together on one line (the
    // user before the end buyer, the end buyer's name with his initials).
    for (qsizetype at = all.indexOf(QLatin1String(", ")); at >= 0;
         at = all.indexOf(QLatin1String(", "), at + 1)) {
        // The first line keeps the comma and the second line drops the comma and the blank: for
        // "A, B C" with the comma at 1, the lines are "A," and "B C".
        const QString first = all.left(at + 1);
        const QString rest = all.mid(at + 2);
        if (fits(first) && fits(rest))
            return {first, rest};
    }
    // Else as much as fits on the first line, broken at a blank.
    for (qsizetype at = all.lastIndexOf(QLatin1Char(' ')); at > 0;
         at = all.lastIndexOf(QLatin1Char(' '), at - 1)) {
        const QString first = all.left(at);
        if (fits(first))
            return {first, cut(all.mid(at + 1))};
    }
    // When no first line fits at any blank, the whole text is cut on one line.
    return {cut(all)};
}

int ElidedLabel::lineCount() const
{
    return int(linesFor(contentsRect().width()).size());
}

QStringList ElidedLabel::shownLines() const
{
    return linesFor(contentsRect().width());
}

QString ElidedLabel::shownText() const
{
    return shownLines().join(QLatin1Char(' '));
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    const int lineHeight = fontMetrics().height();
    const QStringList lines = shownLines();
    // The lines as a block, placed as the label's alignment places one line.
    QRect block(area.left(), area.top(), area.width(), int(lines.size()) * lineHeight);
    // The block is centred or pushed to the bottom to match the alignment; otherwise it stays at
    // the top.
    if (alignment() & Qt::AlignVCenter)
        block.moveTop(area.top() + (area.height() - block.height()) / 2);
    else if (alignment() & Qt::AlignBottom)
        block.moveBottom(area.bottom());
    // Only the horizontal alignment is kept, and each line is centred vertically within its own
    // strip.
    const int horizontal = int(alignment() & Qt::AlignHorizontal_Mask);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(
            QRect(block.left(), block.top() + i * lineHeight, block.width(), lineHeight),
            horizontal | Qt::AlignVCenter | Qt::TextSingleLine, lines.at(i));
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    const int lines = lineCount();
    // A width change that keeps the same line count needs no new layout pass.
    if (lines != m_shownLines) {
        m_shownLines = lines;
        updateGeometry();
    }
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A new font or new margins change the widths and the line height, so the count is recomputed
    // and the layout is told.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ContentsRectChange) {
        m_shownLines = lineCount();
        updateGeometry();
    }
}
