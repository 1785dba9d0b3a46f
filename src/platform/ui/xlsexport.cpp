/*
 * Turns a grid snapshot into the bytes of an Excel workbook and saves them. workbookFile checks
 * that the grid fits one worksheet and fills a Workbook with captions, rows and footer. It then
 * wraps the workbook stream in a compound file, and exportGrid writes those bytes through
 * QSaveFile. When options allow, writeNative writes a cell as a number, date or Boolean; otherwise
 * the cell gets its display text.
 */
#include "xlsexport.h"

#include "platform/rtl/datetime.h"
#include "platform/ui/xlscompoundfile.h"
#include "platform/ui/xlsworkbook.h"

#include <QDate>
#include <QDateTime>
#include <QSaveFile>

#include <cmath>
#include <optional>

namespace Xls {

namespace {

// Excel's own day count wrongly holds 29-02-1900; below day 61 its dates and ours differ, so
// such early dates stay text.
constexpr double FirstSafeSerial = 61.0;

// Accepts only the integer and floating types listed, so a numeric string, a Bool or an empty
// variant stays text; NaN and infinity are refused too.
std::optional<double> numberOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (std::isfinite(d))
            return d;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Dates and date-times become day counts through Rtl::DateTime, and plain numbers pass through as
// they are. Invalid dates and values outside [61, 2958466) yield nothing, so 60.5 stays text.
std::optional<double> serialOf(const QVariant &value)
{
    double serial = 0.0;
    if (value.typeId() == QMetaType::QDate) {
        const QDate d = value.toDate();
        if (!d.isValid())
            return std::nullopt;
        serial = double(Rtl::DateTime::fromDate(d).days);
    } else if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return std::nullopt;
        serial = Rtl::DateTime::fromQDateTime(dt).days;
    } else if (value.metaType() == QMetaType::fromType<Rtl::DateTime>()) {
        serial = value.value<Rtl::DateTime>().days;
    } else if (const auto n = numberOf(value)) {
        serial = *n;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(serial) || serial < FirstSafeSerial || serial >= 2958466.0) // to 9999
        return std::nullopt;
    return serial;
}

// Writes a data cell natively when its column asks for it and its value allows; true if written.
bool writeNative(Workbook &book, int row, int column, const GridSnapshot::Column &col,
                 const QVariant &value)
{
    using Native = GridSnapshot::NativeType;
    // False whenever the value doesn't suit the column's native type, so the caller falls back to
    // the cell's text.
    switch (col.nativeType) {
    case Native::None:
        return false;
    case Native::Number:
        if (const auto n = numberOf(value)) {
            book.setNumber(row, column, *n,
                           col.kind == GridSnapshot::DisplayKind::Currency
                               ? Workbook::Style::Amount
                               : Workbook::Style::Normal);
            return true;
        }
        return false;
    case Native::Date:
    case Native::DateTime:
        if (const auto serial = serialOf(value)) {
            const bool withTime = col.nativeType == Native::DateTime;
            // A Date column drops the time of day, so 45000.75 becomes 45000; a DateTime column
            // keeps the fraction.
            book.setDate(row, column, withTime ? *serial : std::floor(*serial), withTime);
            return true;
        }
        return false;
    case Native::Boolean:
        if (value.typeId() == QMetaType::Bool) {
            book.setBoolean(row, column, value.toBool());
            return true;
        }
        return false;
    }
    // Reached only for a nativeType outside the enumerators above.
    return false;
}

// A null error pointer means the caller wants no reason.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

QByteArray workbookFile(const GridSnapshot &grid, const ExportOptions &options, QString *error)
{
    const bool footer = options.footers && grid.hasFooter;
    // The caption row, the data rows and an optional footer: 10 data rows with a footer make 12.
    const qsizetype rows = 1 + grid.rows.size() + (footer ? 1 : 0);
    const qsizetype columns = std::max<qsizetype>(grid.columns.size(), 1);
    // Checked before anything is built; the empty result is what exportGrid takes as failure.
    if (rows > Workbook::MaxRows) {
        setError(error, QStringLiteral("Te veel rijen voor een Excel-werkblad: %1 (maximaal %2).")
                            .arg(rows)
                            .arg(Workbook::MaxRows));
        return {};
    }
    if (columns > Workbook::MaxColumns) {
        setError(error,
                 QStringLiteral("Te veel kolommen voor een Excel-werkblad: %1 (maximaal %2).")
                     .arg(columns)
                     .arg(Workbook::MaxColumns));
        return {};
    }

    Workbook book(options.sheetName);
    // Row 0 holds the bold captions and sets each column's width.
    for (int c = 0; c < grid.columns.size(); ++c) {
        book.setColumnWidth(c, grid.columns.at(c).width);
        book.setText(0, c, grid.columns.at(c).caption, Workbook::Style::Bold);
    }
    int row = 1;
    for (const GridSnapshot::Row &r : grid.rows) {
        // A group row writes only its text in column 0 and takes a sheet row of its own.
        if (r.kind == GridSnapshot::Row::Kind::Group) {
            book.setText(row++, 0, r.text, Workbook::Style::Bold);
            continue;
        }
        for (int c = 0; c < grid.columns.size(); ++c) {
            // Native writing is tried first; it is skipped when the row has too few values or
            // writeNative declines. An empty text then leaves the cell blank.
            if (options.nativeTypes && c < r.values.size() &&
                writeNative(book, row, c, grid.columns.at(c), r.values.at(c)))
                continue;
            const QString text = c < r.texts.size() ? r.texts.at(c) : QString();
            if (!text.isEmpty())
                book.setText(row, c, text);
        }
        // Advances for every data row, even an empty one, so snapshot rows and sheet rows stay one
        // to one.
        ++row;
    }
    if (footer) {
        // Footer texts beyond the last column are ignored.
        for (int c = 0; c < grid.columns.size() && c < grid.footerTexts.size(); ++c) {
            if (!grid.footerTexts.at(c).isEmpty())
                book.setText(row, c, grid.footerTexts.at(c), Workbook::Style::Bold);
        }
    }
    return compoundFile(QStringLiteral("Workbook"), book.workbookStream());
}

bool exportGrid(const GridSnapshot &grid, const QString &fileName, const ExportOptions &options,
                QString *error)
{
    if (fileName.isEmpty()) {
        setError(error, QStringLiteral("Geen bestandsnaam opgegeven."));
        return false;
    }
    // workbookFile has already filled in the error when it returns nothing.
    const QByteArray bytes = workbookFile(grid, options, error);
    if (bytes.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves any existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("Het bestand %1 kan niet worden aangemaakt: %2")
                            .arg(fileName, file.errorString()));
        return false;
    }
    // A short write skips the commit, and the unsaved file is discarded.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        setError(error, QStringLiteral("Het bestand %1 kan niet worden geschreven: %2")
                            .arg(fileName, file.errorString()));
        return false;
    }
    return true;
}

} // namespace Xls
