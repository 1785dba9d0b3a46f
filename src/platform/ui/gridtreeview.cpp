/*
 * A QTreeView that the grid drives. The constructor fixes a read-only, single-row, flat look.
 * drawRow sends the GridViewModel's group rows to drawGroupRow, which paints each as one band
 * across all columns, and paintEvent adds the no-data text over an empty model. The input handlers
 * pass keys, clicks, double-clicks, context menus, focus changes and resizes on as signals, with
 * positions in viewport coordinates. Group rows are recognised only after setGridModel; the
 * colours come from whatever setStyles last stored.
 */
#include "platform/ui/gridtreeview.h"

#include "platform/ui/gridheader.h"
#include "platform/ui/gridviewmodel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>

GridTreeView::GridTreeView(QWidget *parent)
    : QTreeView(parent)
    , m_header(new GridHeader(this))
{
    setHeader(m_header);
    // Rows are assumed to share one height; drawGroupRow paints within the height of the row it is
    // given.
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setAllColumnsShowFocus(true);
    setRootIsDecorated(false);
    setExpandsOnDoubleClick(true);
    // Tracking makes mouseMoveEvent fire with no button held, so mouseMovedOver reports hovering
    // too.
    setMouseTracking(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

// Use this rather than setModel: m_model is what drawRow checks, and while it is null every row,
// groups included, is drawn as an ordinary row.
void GridTreeView::setGridModel(GridViewModel *model)
{
    m_model = model;
    setModel(model);
}

void GridTreeView::setNoDataText(const QString &text)
{
    m_noDataText = text;
    viewport()->update();
}

QColor GridTreeView::groupColor() const
{
    // Invalid groupRow falls back to the palette's button colour; drawBranches uses the same
    // colour so the indentation bands match the group rows.
    return m_styles.groupRow.isValid() ? m_styles.groupRow : palette().color(QPalette::Button);
}

void GridTreeView::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    if (m_model && m_model->isGroup(index))
        drawGroupRow(painter, option, index);
    else
        QTreeView::drawRow(painter, option, index);
}

void GridTreeView::drawGroupRow(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const int level = m_model->data(index, GridViewModel::GroupLevelRole).toInt();
    const int indent = indentation();
    // The band starts at the viewport's left edge and is at least as wide as all columns together,
    // so it runs past the last column.
    const QRect row(0, option.rect.top(), qMax(viewport()->width(), header()->length()),
                    option.rect.height());
    painter->save();
    painter->fillRect(row, groupColor());
    // A negative tree position counts as column 0; columnViewportPosition follows the horizontal
    // scroll.
    const int treeLeft = columnViewportPosition(treePosition() < 0 ? 0 : treePosition());
    // Each grouping level moves the content one indentation step to the right.
    const QRect content = row.adjusted(treeLeft + level * indent, 0, 0, 0);
    if (selectionModel() && selectionModel()->isRowSelected(index.row(), index.parent())) {
        // The focused colour is used while the view has the focus, or when no inactive colour is
        // set; an invalid result falls back to the palette highlight.
        const QColor sel = hasFocus() || !m_styles.inactiveSelectedRow.isValid()
                               ? m_styles.selectedRow
                               : m_styles.inactiveSelectedRow;
        painter->fillRect(content, sel.isValid() ? sel : palette().color(QPalette::Highlight));
    }
    // Expand box: a small square with - or +, in the indentation cell the tree reacts to.
    const QRect box(content.left() + (indent - 9) / 2, content.center().y() - 4, 9, 9);
    painter->setPen(palette().color(QPalette::Dark));
    painter->setBrush(palette().color(QPalette::Base));
    painter->drawRect(box);
    painter->setPen(palette().color(QPalette::Text));
    painter->drawLine(box.left() + 2, box.center().y(), box.right() - 2, box.center().y());
    // The vertical stroke turns the "-" into a "+" for a collapsed group.
    if (!isExpanded(index))
        painter->drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
    QFont bold = font();
    bold.setBold(true);
    painter->setFont(bold);
    // The caption starts after the box's step plus 2 pixels, keeps 4 pixels free on the right, and
    // is elided to fit.
    const QRect text = content.adjusted(indent + 2, 0, -4, 0);
    painter->drawText(
        text, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(bold).elidedText(index.data().toString(), Qt::ElideRight, text.width()));
    painter->setPen(m_styles.gridLine.isValid() ? m_styles.gridLine
                                                : palette().color(QPalette::Midlight));
    painter->drawLine(row.bottomLeft(), row.bottomRight());
    painter->restore();
}

// Replaces the style's branch lines and arrows.
void GridTreeView::drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &) const
{
    // The indentation of data rows beneath groups is a plain band in the group colour.
    painter->fillRect(rect, groupColor());
}

void GridTreeView::paintEvent(QPaintEvent *event)
{
    QTreeView::paintEvent(event);
    // rowCount() is taken at the root, which counts root groups when grouped, so the text appears
    // only when no row passes the filter.
    if (!m_noDataText.isEmpty() && model() && model()->rowCount() == 0) {
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                         m_noDataText);
    }
}

void GridTreeView::keyPressEvent(QKeyEvent *event)
{
    // The event starts ignored so that a receiver's accept() can be seen once emit returns; this
    // relies on the receivers running inside the emit, as they do over direct connections.
    event->ignore();
    emit keyPressedFirst(event);
    if (event->isAccepted())
        return;
    QTreeView::keyPressEvent(event);
}

void GridTreeView::mouseMoveEvent(QMouseEvent *event)
{
    QTreeView::mouseMoveEvent(event);
    emit mouseMovedOver(event->position().toPoint());
}

void GridTreeView::mousePressEvent(QMouseEvent *event)
{
    // Stored for any button; only a left-button release compares against it.
    m_pressPos = event->position().toPoint();
    QTreeView::mousePressEvent(event);
}

void GridTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeView::mouseReleaseEvent(event);
    const QPoint pos = event->position().toPoint();
    // A release farther than the drag distance from the press counts as a drag, not a click.
    if (event->button() == Qt::LeftButton &&
        (pos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        emit mouseClickedAt(pos);
}

void GridTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit mouseDoubleClickedAt(event->position().toPoint());
}

void GridTreeView::contextMenuEvent(QContextMenuEvent *event)
{
    // Accepted and never passed to QTreeView; the point is mapped from the view's coordinates into
    // the viewport's, matching the other signals.
    event->accept();
    emit contextMenuAt(viewport()->mapFrom(this, event->pos()), event->globalPos());
}

void GridTreeView::focusInEvent(QFocusEvent *event)
{
    QTreeView::focusInEvent(event);
    // Repainted because the selection colours depend on whether the view has the focus.
    viewport()->update();
    emit focusEntered();
}

void GridTreeView::focusOutEvent(QFocusEvent *event)
{
    QTreeView::focusOutEvent(event);
    viewport()->update();
    emit focusLeft();
}

void GridTreeView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    emit viewportResized();
}
