#pragma once

#include "platform/ui/gridsnapshot.h"

#include <QHash>
#include <QPixmap>
#include <QString>
#include <Qt>

#include <functional>

// A footer summary of one column, computed over every row that passes the filter.
struct GridSummary
{
    enum class Kind { None, Sum, Count };
    Kind kind = Kind::None;
    QString format; // number pattern ("0", "#.00"); empty shows the plain number
};

// One column of a DataGrid: what it shows and how. A plain value; the grid keeps the list.
struct GridColumn
{
    using DisplayKind = GridSnapshot::DisplayKind;
    // Gives the text a cell shows, from the row (the model's row) and the text the grid made of
    // the value. What it returns is also what grouping, filtering, printing and export use.
    using DisplayTextHandler = std::function<QString(int sourceRow, const QString &text)>;

    QString name;      // unique within the grid; layouts name columns by it; empty: the field name
    QString caption;   // header text
    QString fieldName; // the model column whose header text equals it (any case); empty: no field
    int width = 0;     // pixels; 0 sizes the column to its content
    bool visible = true;
    // Fitting the columns to the grid's width never cuts this column's texts (a lot number).
    bool keepWhole = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    DisplayKind kind = DisplayKind::Text;
    QString displayFormat; // number pattern for numeric values ("0.00;-0.00", ",0"); empty: none
    bool groupable = true;
    bool filterable = true;
    bool sortable = true;
    GridSummary summary;
    // How an export that writes native types writes this column (see GridSnapshot).
    GridSnapshot::NativeType nativeType = GridSnapshot::NativeType::None;
    // Image columns: the picture for a value, keyed by the value as text ("1", "true", "false").
    QHash<QString, QPixmap> images;
    DisplayTextHandler displayText = {};
};

// One key of the grid's row order.
struct GridSortKey
{
    int column = -1;
    Qt::SortOrder order = Qt::AscendingOrder;

    friend bool operator==(const GridSortKey &, const GridSortKey &) = default;
};
