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
        column.visible = line.visible;
        column.filterable = line.filterable;
        column.groupable = line.groupable;
        column.name = line.name;
        column.summary = line.summary;
        column.images = line.images;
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
        addGridColumns(grid, {{.caption = field, .fieldName = field, .visible = false}});
    }
}
