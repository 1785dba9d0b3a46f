#pragma once

#include "platform/ui/gridcolumn.h"
#include "platform/ui/gridfilter.h"

#include <QList>
#include <QString>

#include <optional>

// A grid's arrangement as its layout files hold it: columns (by name) with caption, field, width,
// visibility, position and summary; the sort keys, the grouping and the grid's own filter.
struct GridLayoutState
{
    struct Column
    {
        QString name;
        QString caption;
        QString fieldName;
        int width = 0;
        bool visible = true;
        int position = 0; // display order among all columns
        GridSummary summary;
    };
    struct Sort
    {
        QString column;
        Qt::SortOrder order = Qt::AscendingOrder;
    };

    QList<Column> columns;
    QList<Sort> sort;
    QStringList grouping; // column names, outermost first
    GridFilter filter;
};

// Writes the state to an INI-form file, replacing any file of that name; a failed write leaves
// that file as it was and returns false with a reason in error.
bool writeGridLayout(const QString &fileName, const GridLayoutState &state, QString *error);
// Reads a file written by writeGridLayout. Empty, with a reason in error, when the file is missing,
// unreadable or not a grid layout.
std::optional<GridLayoutState> readGridLayout(const QString &fileName, QString *error);
