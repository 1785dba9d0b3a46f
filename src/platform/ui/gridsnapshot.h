#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <Qt>

// What a grid shows at one moment, as plain values: the input of the grid's report (print,
// preview) and of its .xls export, which therefore never reach into the grid's model or view.
// Rows are listed as the grid shows them: sorted, filtered, grouped; the rows inside a collapsed
// group are left out, its group row stays.
struct GridSnapshot
{
    enum class DisplayKind { Text, Date, Currency, Image };

    // How an export that asks for native types writes a column's cells. None keeps the display
    // text; so does any cell whose raw value does not convert (null, text in a number column).
    enum class NativeType { None, Number, Date, DateTime, Boolean };

    struct Column
    {
        QString caption;
        QString fieldName; // empty for a column bound to no field
        int width = 0;     // on screen, in pixels
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        DisplayKind kind = DisplayKind::Text;
        NativeType nativeType = NativeType::None;
    };

    struct Row
    {
        enum class Kind { Data, Group };
        Kind kind = Kind::Data;

        // Data rows: one entry each per visible column, in the order of `columns`.
        // texts: the display text (after the window's display-text handlers).
        // values: the raw field value; null as an invalid QVariant; numbers as int, qlonglong or
        // double; Booleans as bool; dates as QDate or QDateTime (local time).
        QStringList texts;
        QVariantList values;
        // images: for Image columns the picture the cell shows (null where none), indexed as
        // texts; may be left empty, then reports show the display text.
        QList<QImage> images;
        int sourceRow = -1; // the dataset's row, -1 for group rows

        // Group rows: 0 is the outermost grouping. text is the group row's text as shown.
        int level = 0;
        QString text;
        bool expanded = true;
    };

    QList<Column> columns; // visible columns in display order
    QList<Row> rows;
    int groupLevels = 0; // how many columns the grid is grouped by

    bool hasFooter = false;
    QStringList footerTexts; // one per column; empty where the column has no summary

    QFont font;       // the grid's cell font
    QFont headerFont; // column headers and footer
};
