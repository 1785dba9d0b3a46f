/*
 * A horizontal header whose per-section look comes from an info provider: each section may show a
 * filter button and a sort mark beside its elided caption. A press on the filter button emits
 * filterButtonClicked, and a press and release on one section without movement emits sortClicked.
 * Dragging a draggable section upward past the drag distance undoes the header's own move and
 * starts a column drag. QHeaderView still handles ordinary moves and resizes.
 */
#include "platform/ui/gridheader.h"

#include "platform/ui/columndrag.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace {
constexpr int filterButtonWidth = 14; // pixels
constexpr int sortMarkWidth = 12;     // pixels
constexpr int captionLeft = 4;        // pixels before the caption
constexpr int captionRight = 4;       // pixels after it when nothing follows it
} // namespace

GridHeader::GridHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsMovable(true);
    // Built-in section clicks are off because this class makes its own sort clicks in
    // mouseReleaseEvent.
    setSectionsClickable(false);
    setHighlightSections(false);
    setStretchLastSection(false);
    setMouseTracking(true);
}

GridHeader::SectionInfo GridHeader::info(int logicalIndex) const
{
    // Without a provider, each section gets the defaults: no button, no sort mark and not
    // draggable.
    return m_info ? m_info(logicalIndex) : SectionInfo{};
}

QRect GridHeader::filterButtonRect(int logicalIndex) const
{
    const int x =
        sectionViewportPosition(logicalIndex) + sectionSize(logicalIndex) - filterButtonWidth - 2;
    // In viewport coordinates, 2 pixels in from the section's right edge, where paintSection draws
    // the button.
    return QRect(x, 2, filterButtonWidth, height() - 4);
}

QString GridHeader::caption(int logicalIndex) const
{
    return model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
}

int GridHeader::decorationWidth(int logicalIndex) const
{
    const SectionInfo si = info(logicalIndex);
    // E.g. with both a filter button and a sort mark: 4 + 16 + 12 = 32 pixels; with neither: 4 + 4
    // = 8.
    return captionLeft + (si.filterButton ? filterButtonWidth + 2 : captionRight) +
           (si.sortIndex >= 0 ? sortMarkWidth : 0);
}

QString GridHeader::shownCaption(int logicalIndex) const
{
    return fontMetrics().elidedText(
        caption(logicalIndex), Qt::ElideRight,
        qMax(0, sectionSize(logicalIndex) - decorationWidth(logicalIndex)));
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const SectionInfo si = info(logicalIndex);
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    opt.state |= QStyle::State_Raised;
    painter->save();
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);

    if (si.filterButton) {
        const QRect button(rect.right() - filterButtonWidth - 1, rect.top() + 2, filterButtonWidth,
                           rect.height() - 4);
        // A small drop-down button; blue while the column is filtered.
        const QRect frame = button.adjusted(1, 2, -1, -2);
        painter->setPen(palette().color(QPalette::Mid));
        painter->setBrush(si.filterActive ? QColor(0, 90, 200) : palette().color(QPalette::Base));
        painter->drawRect(frame.adjusted(0, 0, -1, -1));
        const QPoint c = frame.center();
        const QPolygon arrow(
            {QPoint(c.x() - 3, c.y() - 1), QPoint(c.x() + 3, c.y() - 1), QPoint(c.x(), c.y() + 2)});
        painter->setPen(Qt::NoPen);
        painter->setBrush(si.filterActive ? QColor(Qt::white) : palette().color(QPalette::Dark));
        painter->drawPolygon(arrow);
    }
    // The caption gets the width left after decorations, and the sort mark sits right after that
    // width.
    const int textWidth = qMax(0, rect.width() - decorationWidth(logicalIndex));
    if (si.sortIndex >= 0) {
        const int cx = rect.left() + captionLeft + textWidth + sortMarkWidth / 2;
        const int cy = rect.center().y();
        QPolygon tri =
            si.descending
                ? QPolygon({QPoint(cx - 4, cy - 2), QPoint(cx + 4, cy - 2), QPoint(cx, cy + 3)})
                : QPolygon({QPoint(cx - 4, cy + 3), QPoint(cx + 4, cy + 3), QPoint(cx, cy - 2)});
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::Dark));
        painter->drawPolygon(tri);
    }
    const QRect textRect(rect.left() + captionLeft, rect.top(), textWidth, rect.height());
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->setFont(font());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                      fontMetrics().elidedText(caption(logicalIndex), Qt::ElideRight, textWidth));
    painter->restore();
}

bool GridHeader::nearSectionEdge(const QPoint &pos) const
{
    const int logical = logicalIndexAt(pos);
    if (logical < 0)
        return false;
    const int left = sectionViewportPosition(logical);
    const int right = left + sectionSize(logical);
    // A point within 5 pixels of either edge is treated as a resize grip, so a press there neither
    // sorts nor drags.
    return pos.x() - left < 5 || right - pos.x() < 5;
}

void GridHeader::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int logical = logicalIndexAt(pos);
    if (event->button() == Qt::LeftButton && logical >= 0 && info(logical).filterButton &&
        filterButtonRect(logical).contains(pos)) {
        emit filterButtonClicked(logical);
        event->accept();
        return;
    }
    m_pressPos = pos;
    // m_pressVisual keeps the pressed section's visual position, so later handlers can tell
    // whether QHeaderView moved it.
    m_pressSection = (event->button() == Qt::LeftButton && !nearSectionEdge(pos)) ? logical : -1;
    m_pressVisual = m_pressSection >= 0 ? visualIndex(m_pressSection) : -1;
    m_dragging = false;
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Only a move above the header by more than the drag distance starts a group drag; sideways
    // moves stay normal reordering.
    if (m_pressSection >= 0 && !m_dragging && (event->buttons() & Qt::LeftButton) &&
        pos.y() < -QApplication::startDragDistance() && info(m_pressSection).draggable) {
        m_dragging = true;
        const int section = m_pressSection;
        // Let the header drop its own move before the drag takes over.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(m_pressPos),
                            event->globalPosition(), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QHeaderView::mouseReleaseEvent(&release);
        // If the header had already moved the section during this press, it is put back where the
        // press found it.
        if (visualIndex(section) != m_pressVisual)
            moveSection(visualIndex(section), m_pressVisual);
        const QRect r(sectionViewportPosition(section), 0, sectionSize(section), height());
        // The drag's result is ignored here, since the drop target acts on the drop.
        dragColumn(this, columnMimeType, section, r, m_pressPos);
        m_pressSection = -1;
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int section = m_pressSection;
    // Moved is measured before the base release, which ends the header's own move.
    const bool moved = section >= 0 && visualIndex(section) != m_pressVisual;
    QHeaderView::mouseReleaseEvent(event);
    m_pressSection = -1;
    // Each release is announced, including those after drags and moves.
    emit mouseReleased();
    if (section < 0 || m_dragging || moved || event->button() != Qt::LeftButton)
        return;
    // A release that moved the drag distance or more, or ended over another section, is not a
    // click.
    if ((pos - m_pressPos).manhattanLength() < QApplication::startDragDistance() &&
        logicalIndexAt(pos) == section)
        emit sortClicked(section, event->modifiers());
}

void GridHeader::contextMenuEvent(QContextMenuEvent *event)
{
    // Without a context action, no menu is shown.
    if (!m_contextAction)
        return;
    // Emitted before the menu opens, so listeners can update the action first.
    emit contextMenuAboutToShow();
    QMenu menu(this);
    menu.addAction(m_contextAction);
    menu.exec(event->globalPos());
}
