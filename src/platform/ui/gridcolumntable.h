#pragma once

#include "platform/ui/gridcolumn.h"

#include <QString>

#include <initializer_list>

class DataGrid;

// One line of a grid's column table: what a window's grid shows, column by column.
struct GridColumnLine
{
    QString caption;
    QString fieldName;
    int width = 0; // pixels; 0 sizes the column to its content
    GridColumn::DisplayKind kind = GridColumn::DisplayKind::Text;
    QString displayFormat = {}; // number pattern ("0.00", ",0"); empty: none
    // How an export that writes native types writes the column; None: its display text.
    GridSnapshot::NativeType nativeType = GridSnapshot::NativeType::None;
};

// Adds the columns in table order, so the first line is column 0 of an empty grid. Currency
// columns stand right-aligned, as amounts do. A column that needs more (summary, display-text
// handler, images) gets it afterwards through the grid's column setters, or is added as a
// GridColumn of its own.
void addGridColumns(DataGrid *grid, std::initializer_list<GridColumnLine> lines);
