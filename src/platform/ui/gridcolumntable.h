#pragma once

#include "platform/ui/gridcolumn.h"

#include <QString>

#include <initializer_list>

class DataGrid;

// One line of a grid's column table: what a window's grid shows, column by column.
struct GridColumnLine
{
    QString caption = {};
    QString fieldName = {};
    int width = 0; // pixels; 0 sizes the column to its content
    GridColumn::DisplayKind kind = GridColumn::DisplayKind::Text;
    QString displayFormat = {}; // number pattern ("0.00", ",0"); empty: none
    // How an export that writes native types writes the column; None: its display text.
    GridSnapshot::NativeType nativeType = GridSnapshot::NativeType::None;
    bool visible = true;    // False: a value the window reads, or one the user may show
    bool filterable = true; // False: no filter list (it would name what the column hides)
    bool groupable = true;
    QString name = {}; // a second column on the same field needs one; empty: the field name
    Qt::Alignment alignment = {}; // empty: right for currency, as amounts stand; else left
    GridSummary summary = {};
    QHash<QString, QPixmap> images = {}; // an image column's pictures (GridColumn::images)
};

// Adds the columns in table order, so the first line is column 0 of an empty grid. A column that
// needs more (display-text handler, images) gets it afterwards through the grid's column
// setters, found by its field (DataGrid::columnByField) or its name (columnByName).
void addGridColumns(DataGrid *grid, std::initializer_list<GridColumnLine> lines);
// Adds hidden columns on fields the window reads, captioned by the fields' names.
void addHiddenColumns(DataGrid *grid, std::initializer_list<const char *> fieldNames);
