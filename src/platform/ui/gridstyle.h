#pragma once

#include <QColor>
#include <QFont>

// The colours of a grid's rows. An invalid colour means the palette's own.
struct GridStyles
{
    QColor text;
    QColor evenRow;     // rows 0, 2, 4, ... as shown
    QColor oddRow;      // rows 1, 3, 5, ...; invalid: the even colour
    QColor selectedRow; // the focused row while the grid has the keyboard focus
    QColor selectedText;
    QColor inactiveSelectedRow; // the focused row while the grid has not; invalid: as selectedRow
    QColor inactiveSelectedText;
    QColor groupRow;
    QColor gridLine;
};

// What the custom-draw handler is told about the cell being drawn.
struct GridCellInfo
{
    int sourceRow = -1;    // the model's row
    int column = -1;       // the grid's column
    int displayRow = -1;   // position among the rows as shown
    bool selected = false; // the row is the grid's focused (selected) row
    bool focused = false;  // ... and the grid has the keyboard focus
};

// The colours a cell is drawn with; the handler changes what it wants and leaves the drawing to
// the grid.
struct GridCellStyle
{
    QColor background;
    QColor text;
};
