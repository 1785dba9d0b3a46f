#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace Xls {

// A workbook of one worksheet in the Excel 97-2003 format (BIFF8), written by hand because no
// library at hand writes it. Cells are set in any order; each cell keeps its last value.
// Limits of the format: 65536 rows, 256 columns, 32767 characters of text per cell (longer text is
// cut); a cell outside the sheet is left out, so callers check their size with fits() first.
class Workbook
{
public:
    enum class Style {
        Normal,
        Bold,     // column headers, group rows, footers
        Date,     // dd-mm-yyyy
        DateTime, // dd-mm-yyyy hh:mm:ss
        Amount,   // 0.00
    };

    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;
    static bool fits(int rows, int columns);

    explicit Workbook(const QString &sheetName);

    void setText(int row, int column, const QString &text, Style style = Style::Normal);
    void setNumber(int row, int column, double value, Style style = Style::Normal);
    // A date as Excel counts it: days since 30-12-1899, time of day as the fraction.
    void setDate(int row, int column, double serial, bool withTime);
    void setBoolean(int row, int column, bool value, Style style = Style::Normal);
    // Width in screen pixels.
    void setColumnWidth(int column, int pixels);

    // The BIFF8 workbook stream (to be wrapped into a compound file).
    QByteArray workbookStream() const;

private:
    struct Cell
    {
        int row = 0;
        int column = 0;
        enum class Kind { Text, Number, Boolean } kind = Kind::Text;
        Style style = Style::Normal;
        double number = 0.0; // Number: the value; Boolean: 0 or 1
        int stringIndex = 0; // Text: index into m_strings
    };

    void addCell(Cell cell);
    void addNumber(int row, int column, Cell::Kind kind, double number, Style style);
    int stringIndex(const QString &text);

    QString m_sheetName;
    QList<Cell> m_cells;
    QStringList m_strings;
    QHash<QString, int> m_stringIndex;
    int m_stringReferences = 0;
    QList<int> m_columnWidths; // pixels; 0 = default
};

} // namespace Xls
