/*
 * Turns column-table lines into GridColumns and adds them to the grid in order. The line's fields
 * are copied with designated initializers, which must follow GridColumn's declaration order.
 * Fields a line does not carry, such as sortable, keepWhole and displayText, keep GridColumn's
 * defaults. Only the alignment is filled in after the copy.
 */
#include "platform/ui/gridcolumntable.h"

#include "platform/ui/datagrid.h"

#include <QAbstractItemModel>

void addGridColumns(DataGrid *grid, std::initializer_list<GridColumnLine> lines)
{
    for (const GridColumnLine &line : lines) {
        GridColumn column{.name = line.name,
                          .caption = line.caption,
                          .fieldName = line.fieldName,
                          .width = line.width,
                          .visible = line.visible,
                          .kind = line.kind,
                          .displayFormat = line.displayFormat,
                          .groupable = line.groupable,
                          .filterable = line.filterable,
                          .summary = line.summary,
                          .nativeType = line.nativeType,
                          .images = line.images};
        // An empty alignment becomes right-aligned for currency. Other kinds keep GridColumn's
        // default left, vertically centred alignment.
        if (line.alignment)
            column.alignment = line.alignment;
        else if (line.kind == GridColumn::DisplayKind::Currency)
            column.alignment = Qt::AlignRight | Qt::AlignVCenter;
        grid->addColumn(column);
    }
}

void addHiddenColumns(DataGrid *grid, std::initializer_list<const char *> fieldNames)
{
    for (const char *fieldName : fieldNames) {
        const QString field = QString::fromLatin1(fieldName);
        // Each field becomes a separate one-line call, hidden and captioned with the field's own
        // name.
        addGridColumns(grid, {{.caption = field, .fieldName = field, .visible = false}});
    }
}
