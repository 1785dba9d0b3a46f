#include "xlsworkbook.h"

#include <QtEndian>

#include <algorithm>

namespace Xls {

namespace {

constexpr int MaxRecordData = 8224; // bytes of data in one BIFF8 record
constexpr int MaxTextLength = 32767;

// Record identifiers.
constexpr quint16 RecBof = 0x0809;
constexpr quint16 RecEof = 0x000A;
constexpr quint16 RecCodepage = 0x0042;
constexpr quint16 RecWindow1 = 0x003D;
constexpr quint16 RecFont = 0x0031;
constexpr quint16 RecFormat = 0x041E;
constexpr quint16 RecXf = 0x00E0;
constexpr quint16 RecStyle = 0x0293;
constexpr quint16 RecBoundSheet = 0x0085;
constexpr quint16 RecSst = 0x00FC;
constexpr quint16 RecContinue = 0x003C;
constexpr quint16 RecExtSst = 0x00FF;
constexpr quint16 RecColInfo = 0x007D;
constexpr quint16 RecDimensions = 0x0200;
constexpr quint16 RecWindow2 = 0x023E;
constexpr quint16 RecLabelSst = 0x00FD;
constexpr quint16 RecNumber = 0x0203;
constexpr quint16 RecBoolErr = 0x0205;

// Cell formats (XF indexes) written after the 15 style formats and the default cell format.
constexpr quint16 XfDefault = 15;
constexpr quint16 XfBold = 16;
constexpr quint16 XfDate = 17;
constexpr quint16 XfDateTime = 18;
constexpr quint16 XfAmount = 19;

constexpr quint16 FormatDate = 164; // first number format index free for the workbook's own
constexpr quint16 FormatDateTime = 165;
constexpr quint16 FormatAmount = 2; // built in: "0.00"

class Writer
{
public:
    explicit Writer(QByteArray &out)
        : m_out(out)
    {}
    void u8(quint8 v) { m_out.append(char(v)); }
    void u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_out.append(b, 2);
    }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_out.append(b, 4);
    }
    void f64(double v)
    {
        char b[8];
        qToLittleEndian(v, b);
        m_out.append(b, 8);
    }

private:
    QByteArray &m_out;
};

void record(QByteArray &out, quint16 id, const QByteArray &data)
{
    Q_ASSERT(data.size() <= MaxRecordData);
    Writer w(out);
    w.u16(id);
    w.u16(quint16(data.size()));
    out.append(data);
}

bool isWide(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
}

// The characters of a BIFF8 string: one byte each when all fit into Latin-1, else UTF-16LE.
void appendChars(QByteArray &out, QStringView text, bool wide)
{
    Writer w(out);
    for (const QChar c : text) {
        if (wide)
            w.u16(c.unicode());
        else
            w.u8(quint8(c.unicode()));
    }
}

// A BIFF8 string with its length in 8 bits (a short one) or 16 bits.
QByteArray biffString(const QString &text, bool longLength)
{
    QByteArray b;
    const bool wide = isWide(text);
    Writer w(b);
    if (longLength)
        w.u16(quint16(text.size()));
    else
        w.u8(quint8(text.size()));
    w.u8(wide ? 1 : 0);
    appendChars(b, text, wide);
    return b;
}

QByteArray shortString(const QString &text)
{
    return biffString(text, false);
}

QByteArray longString(const QString &text)
{
    return biffString(text, true);
}

QByteArray font(bool bold)
{
    QByteArray b;
    Writer w(b);
    w.u16(200);    // height in twips: 10 pt
    w.u16(0);      // no italic, strike-out
    w.u16(0x7FFF); // automatic colour
    w.u16(bold ? 700 : 400);
    w.u16(0); // no super- or subscript
    w.u8(0);  // no underline
    w.u8(2);  // swiss family
    w.u8(0);  // ANSI character set
    w.u8(0);
    b += shortString(QStringLiteral("Arial"));
    return b;
}

QByteArray format(quint16 index, const QString &code)
{
    QByteArray b;
    Writer w(b);
    w.u16(index);
    b += longString(code);
    return b;
}

QByteArray xf(quint16 fontIndex, quint16 formatIndex, bool style)
{
    QByteArray b;
    Writer w(b);
    w.u16(fontIndex);
    w.u16(formatIndex);
    w.u16(style ? 0xFFF5 : 0x0001); // locked; a style format has no parent, a cell one format 0
    w.u8(0x20);                     // general horizontal, bottom vertical alignment
    w.u8(0);
    w.u8(0);
    w.u8(style ? 0x00 : 0xFC); // which attributes a cell format sets itself
    w.u32(0);                  // no borders
    w.u32(0);
    w.u16(0x20C0); // automatic pattern colours
    return b;
}

quint16 xfFor(Workbook::Style style)
{
    switch (style) {
    case Workbook::Style::Normal:
        return XfDefault;
    case Workbook::Style::Bold:
        return XfBold;
    case Workbook::Style::Date:
        return XfDate;
    case Workbook::Style::DateTime:
        return XfDateTime;
    case Workbook::Style::Amount:
        return XfAmount;
    }
    return XfDefault;
}

QString cleanSheetName(const QString &name)
{
    QString clean;
    for (const QChar c : name) {
        if (!QStringLiteral("[]:*?/\\").contains(c) && c.isPrint())
            clean.append(c);
    }
    clean = clean.left(31).trimmed();
    return clean.isEmpty() ? QStringLiteral("Blad1") : clean;
}

// The shared string table, split over CONTINUE records as BIFF8 demands: a string's header
// never splits, and a continued string starts its new record with its character-size flag.
// Followed by its index (EXTSST): where the first string of every bucket of strings begins.
void writeSst(QByteArray &out, const QStringList &strings, int references)
{
    const int perBucket = std::max<int>(8, int((strings.size() + 127) / 128));
    QByteArray index;
    Writer indexOut(index);
    indexOut.u16(quint16(perBucket));
    QByteArray current;
    bool first = true;
    auto flush = [&] {
        record(out, first ? RecSst : RecContinue, current);
        current.clear();
        first = false;
    };
    Writer w(current);
    w.u32(quint32(references));
    w.u32(quint32(strings.size()));
    for (qsizetype i = 0; i < strings.size(); ++i) {
        const QString &text = strings.at(i);
        const bool wide = isWide(text);
        const int charSize = wide ? 2 : 1;
        if (current.size() + 3 + charSize > MaxRecordData)
            flush();
        if (i % perBucket == 0) {
            const qsizetype inRecord = 4 + current.size(); // after the record's header
            indexOut.u32(quint32(out.size() + inRecord));
            indexOut.u16(quint16(inRecord));
            indexOut.u16(0);
        }
        Writer h(current);
        h.u16(quint16(text.size()));
        h.u8(wide ? 1 : 0);
        QStringView rest(text);
        for (;;) {
            const qsizetype room = (MaxRecordData - current.size()) / charSize;
            if (room >= rest.size()) {
                appendChars(current, rest, wide);
                break;
            }
            appendChars(current, rest.left(room), wide);
            rest = rest.mid(room);
            flush();
            current.append(char(wide ? 1 : 0));
        }
    }
    flush();
    record(out, RecExtSst, index);
}

} // namespace

bool Workbook::fits(int rows, int columns)
{
    return rows >= 0 && rows <= MaxRows && columns >= 0 && columns <= MaxColumns;
}

Workbook::Workbook(const QString &sheetName)
    : m_sheetName(cleanSheetName(sheetName))
{}

void Workbook::setText(int row, int column, const QString &text, Style style)
{
    addCell({.row = row,
             .column = column,
             .kind = Cell::Kind::Text,
             .style = style,
             .stringIndex = stringIndex(text.left(MaxTextLength))});
}

void Workbook::setNumber(int row, int column, double value, Style style)
{
    addNumber(row, column, Cell::Kind::Number, value, style);
}

void Workbook::setDate(int row, int column, double serial, bool withTime)
{
    setNumber(row, column, serial, withTime ? Style::DateTime : Style::Date);
}

void Workbook::setBoolean(int row, int column, bool value, Style style)
{
    addNumber(row, column, Cell::Kind::Boolean, value ? 1 : 0, style);
}

void Workbook::setColumnWidth(int column, int pixels)
{
    if (column < 0 || column >= MaxColumns)
        return;
    if (m_columnWidths.size() <= column)
        m_columnWidths.resize(column + 1);
    m_columnWidths[column] = std::max(0, pixels);
}

void Workbook::addNumber(int row, int column, Cell::Kind kind, double number, Style style)
{
    addCell({.row = row, .column = column, .kind = kind, .style = style, .number = number});
}

void Workbook::addCell(Cell cell)
{
    if (cell.row < 0 || cell.row >= MaxRows || cell.column < 0 || cell.column >= MaxColumns)
        return;
    m_cells.append(cell);
}

int Workbook::stringIndex(const QString &text)
{
    ++m_stringReferences;
    const auto found = m_stringIndex.constFind(text);
    if (found != m_stringIndex.constEnd())
        return found.value();
    const int index = int(m_strings.size());
    m_strings.append(text);
    m_stringIndex.insert(text, index);
    return index;
}

QByteArray Workbook::workbookStream() const
{
    // Cells go out in row order; a cell set twice keeps its last value. Cells set row by row,
    // as an export sets them, need neither sorting nor copying.
    auto before = [](const Cell &a, const Cell &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    };
    bool strictlyOrdered = true;
    for (qsizetype i = 1; i < m_cells.size() && strictlyOrdered; ++i)
        strictlyOrdered = before(m_cells.at(i - 1), m_cells.at(i));
    QList<Cell> reordered;
    if (!strictlyOrdered) {
        QList<Cell> cells = m_cells;
        std::stable_sort(cells.begin(), cells.end(), before);
        reordered.reserve(cells.size());
        for (const Cell &c : cells) {
            if (!reordered.isEmpty() && reordered.last().row == c.row &&
                reordered.last().column == c.column)
                reordered.last() = c;
            else
                reordered.append(c);
        }
    }
    const QList<Cell> &unique = strictlyOrdered ? m_cells : reordered;

    QByteArray out;
    out.reserve(qsizetype(unique.size()) * 14 + m_strings.size() * 16 + 4096);

    auto bof = [&out](quint16 type) {
        QByteArray b;
        Writer w(b);
        w.u16(0x0600); // BIFF8
        w.u16(type);
        w.u16(0x0DBB); // build
        w.u16(0x07CC); // year
        w.u32(0);
        w.u32(0x00000006); // lowest version that can read it
        record(out, RecBof, b);
    };

    // Workbook globals.
    bof(0x0005);
    {
        QByteArray b;
        Writer(b).u16(1200); // text is UTF-16
        record(out, RecCodepage, b);
    }
    {
        QByteArray b;
        Writer w(b);
        w.u16(0);
        w.u16(0);
        w.u16(0x4000);
        w.u16(0x2000);
        w.u16(0x0038); // horizontal and vertical scroll bars, sheet tabs
        w.u16(0);      // active sheet
        w.u16(0);      // first visible tab
        w.u16(1);      // selected sheets
        w.u16(0x0258); // tab bar width
        record(out, RecWindow1, b);
    }
    // Font 4 does not exist in BIFF: four fonts keep the indexes plain (1 is the bold one).
    record(out, RecFont, font(false));
    record(out, RecFont, font(true));
    record(out, RecFont, font(false));
    record(out, RecFont, font(false));
    record(out, RecFormat, format(FormatDate, QStringLiteral("dd-mm-yyyy")));
    record(out, RecFormat, format(FormatDateTime, QStringLiteral("dd-mm-yyyy hh:mm:ss")));
    for (int i = 0; i < 15; ++i)
        record(out, RecXf, xf(0, 0, true));
    record(out, RecXf, xf(0, 0, false));
    record(out, RecXf, xf(1, 0, false));
    record(out, RecXf, xf(0, FormatDate, false));
    record(out, RecXf, xf(0, FormatDateTime, false));
    record(out, RecXf, xf(0, FormatAmount, false));
    {
        QByteArray b;
        Writer w(b);
        w.u16(0x8000); // built-in style on format 0
        w.u8(0);       // "Normal"
        w.u8(0xFF);
        record(out, RecStyle, b);
    }
    const qsizetype boundSheetAt = out.size() + 4;
    {
        QByteArray b;
        Writer w(b);
        w.u32(0); // the sheet's offset, filled in below
        w.u8(0);  // visible
        w.u8(0);  // worksheet
        b += shortString(m_sheetName);
        record(out, RecBoundSheet, b);
    }
    writeSst(out, m_strings, m_stringReferences);
    record(out, RecEof, {});

    // The worksheet.
    qToLittleEndian(quint32(out.size()), out.data() + boundSheetAt);
    bof(0x0010);
    for (int c = 0; c < m_columnWidths.size(); ++c) {
        if (m_columnWidths.at(c) <= 0)
            continue;
        QByteArray b;
        Writer w(b);
        w.u16(quint16(c));
        w.u16(quint16(c));
        // In 1/256 of a character of the default font, about 7 pixels wide.
        w.u16(quint16(std::min(255 * 256, m_columnWidths.at(c) * 256 / 7 + 128)));
        w.u16(XfDefault);
        w.u16(0);
        w.u16(0);
        record(out, RecColInfo, b);
    }
    {
        int lastRow = -1;
        int lastColumn = -1;
        for (const Cell &c : unique) {
            lastRow = std::max(lastRow, c.row);
            lastColumn = std::max(lastColumn, c.column);
        }
        QByteArray b;
        Writer w(b);
        w.u32(0);
        w.u32(quint32(lastRow + 1));
        w.u16(0);
        w.u16(quint16(lastColumn + 1));
        w.u16(0);
        record(out, RecDimensions, b);
    }
    Writer cellOut(out); // millions of cells: straight into the stream
    for (const Cell &c : unique) {
        switch (c.kind) {
        case Cell::Kind::Text:
            cellOut.u16(RecLabelSst);
            cellOut.u16(10);
            break;
        case Cell::Kind::Number:
            cellOut.u16(RecNumber);
            cellOut.u16(14);
            break;
        case Cell::Kind::Boolean:
            cellOut.u16(RecBoolErr);
            cellOut.u16(8);
            break;
        }
        cellOut.u16(quint16(c.row));
        cellOut.u16(quint16(c.column));
        cellOut.u16(xfFor(c.style));
        switch (c.kind) {
        case Cell::Kind::Text:
            cellOut.u32(quint32(c.stringIndex));
            break;
        case Cell::Kind::Number:
            cellOut.f64(c.number);
            break;
        case Cell::Kind::Boolean:
            cellOut.u8(c.number != 0 ? 1 : 0);
            cellOut.u8(0); // a Boolean, not an error code
            break;
        }
    }
    {
        QByteArray b;
        Writer w(b);
        w.u16(
            0x06B6); // grid lines, headers, zeros, automatic grid colour, outline, selected, shown
        w.u16(0);    // first visible row
        w.u16(0);    // first visible column
        w.u16(0x40); // grid line colour
        w.u16(0);
        w.u16(0);
        w.u16(0);
        w.u32(0);
        record(out, RecWindow2, b);
    }
    record(out, RecEof, {});
    return out;
}

} // namespace Xls
