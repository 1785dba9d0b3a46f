#include "platform/ui/gridcolumntable.h"

#include "platform/ui/datagrid.h"

#include <QAbstractItemModel>

void addGridColumns(DataGrid *grid, std::initializer_list<GridColumnLine> lines)
{
    for (const GridColumnLine &line : lines) {
        GridColumn column;
        column.caption = line.caption;
        column.fieldName = line.fieldName;
        column.width = line.width;
        column.kind = line.kind;
        column.displayFormat = line.displayFormat;
        column.nativeType = line.nativeType;
        if (line.kind == GridColumn::DisplayKind::Currency)
            column.alignment = Qt::AlignRight | Qt::AlignVCenter;
        grid->addColumn(column);
    }
}
