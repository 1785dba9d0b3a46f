/*
 * Paints each DataGrid data cell itself instead of leaving it to the base delegate. It maps the
 * view index to the grid's source row and display row, and asks the grid for a cell style. It then
 * fills the background, draws the right and bottom grid lines, and draws either the column's image
 * for the cell value or the elided display text. Row height comes from sizeHint alone, not from
 * the cell contents.
 */
#include "platform/ui/griddelegate.h"

#include "platform/ui/datagrid.h"
#include "platform/ui/gridviewmodel.h"

#include <QPainter>
#include <QTreeView>

GridDelegate::GridDelegate(const DataGrid *grid, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_grid(grid)
{}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    // Indexes from any model other than GridViewModel are left unpainted, because the source and
    // display rows can only be found through it.
    const auto *model = qobject_cast<const GridViewModel *>(index.model());
    if (!model)
        return;
    GridCellInfo info;
    info.sourceRow = model->sourceRowOf(index);
    info.column = index.column();
    info.displayRow = model->displayRowOf(index);
    info.selected = option.state & QStyle::State_Selected;
    // A cell counts as focused only when it is selected and the grid's view has keyboard focus, so
    // a selection in an unfocused grid can get its own style.
    info.focused = info.selected && m_grid->view()->hasFocus();
    const GridCellStyle style = m_grid->styleFor(info);

    painter->save();
    painter->fillRect(option.rect, style.background);
    // An invalid gridLine colour means the grid's styles set none, so the palette's Midlight
    // colour is used.
    const QColor line = m_grid->styles().gridLine.isValid()
                            ? m_grid->styles().gridLine
                            : option.palette.color(QPalette::Midlight);
    painter->setPen(line);
    // Only the right and bottom edges are drawn; the neighbouring cells to the left and above
    // supply the other two lines.
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());

    const GridColumn &column = m_grid->column(index.column());
    const QRect content = textRect(option.rect);
    if (column.kind == GridColumn::DisplayKind::Image) {
        const QPixmap pixmap =
            column.images.value(m_grid->value(info.sourceRow, info.column).toString());
        if (!pixmap.isNull()) {
            // boundedTo keeps the target no larger than the pixmap, so images shrink to fit but
            // never grow; e.g. a 100x20 pixmap in an 80x18 content rect scales to 80x16 and is
            // centred.
            const QSize size =
                pixmap.size().scaled(content.size().boundedTo(pixmap.size()), Qt::KeepAspectRatio);
            QRect target(QPoint(), size);
            target.moveCenter(content.center());
            painter->drawPixmap(target, pixmap);
        }
    } else {
        const QString text = m_grid->displayText(info.sourceRow, info.column);
        painter->setPen(style.text);
        painter->setFont(option.font);
        // Only the column's horizontal alignment is kept; the text is always centred vertically.
        painter->drawText(content,
                          int(column.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(text, Qt::ElideRight, content.width()));
    }
    painter->restore();
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Every row is the font height plus 6 pixels; the width of 40 is only a minimum hint.
    return QSize(40, option.fontMetrics.height() + 6);
}
