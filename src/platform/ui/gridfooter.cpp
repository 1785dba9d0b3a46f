/*
 * Draws a footer strip whose cells line up with the header's sections. The texts and alignments
 * come from provider functions. The strip repaints whenever the header's sections resize, move or
 * change geometry. Without a text provider, only the top separator line is drawn.
 */
#include "platform/ui/gridfooter.h"

#include <QHeaderView>
#include <QPainter>

GridFooter::GridFooter(QHeaderView *header, QWidget *viewport, QWidget *parent)
    : QWidget(parent)
    , m_header(header)
    , m_viewport(viewport)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    // These repaints keep the footer cells under their columns while the user resizes or reorders
    // them.
    connect(header, &QHeaderView::sectionResized, this, [this] { update(); });
    connect(header, &QHeaderView::sectionMoved, this, [this] { update(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { update(); });
}

void GridFooter::setProviders(TextProvider text, AlignmentProvider alignment)
{
    m_text = std::move(text);
    m_alignment = std::move(alignment);
    update();
}

QSize GridFooter::sizeHint() const
{
    return QSize(100, fontMetrics().height() + 8);
}

QString GridFooter::shownText(int logicalIndex) const
{
    if (!m_text)
        return QString();
    // The text width is the section width minus both insets, clamped at 0; e.g. a 60-pixel section
    // leaves 51 pixels.
    return fontMetrics().elidedText(
        m_text(logicalIndex), Qt::ElideRight,
        qMax(0, m_header->sectionSize(logicalIndex) - TextLeft - TextRight));
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width(), 0);
    if (!m_text)
        return;
    // Header positions count from the rows' viewport, so dx moves them by the viewport's offset
    // from this widget, with both measured in window coordinates.
    const int dx =
        m_viewport->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    // Walking visual indexes paints the columns in on-screen order; hidden sections and empty
    // texts get no box.
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (m_header->isSectionHidden(logical))
            continue;
        const QString text = m_text(logical);
        if (text.isEmpty())
            continue;
        const QRect cell(dx + m_header->sectionViewportPosition(logical), 2,
                         m_header->sectionSize(logical), height() - 4);
        painter.setPen(palette().color(QPalette::Dark));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(cell.adjusted(1, 0, -2, -1));
        const Qt::Alignment h =
            m_alignment ? (m_alignment(logical) & Qt::AlignHorizontal_Mask) : Qt::AlignLeft;
        painter.setPen(palette().color(QPalette::ButtonText));
        const QRect textRect = cell.adjusted(TextLeft, 0, -TextRight, 0);
        painter.drawText(textRect, h | Qt::AlignVCenter, shownText(logical));
    }
}
