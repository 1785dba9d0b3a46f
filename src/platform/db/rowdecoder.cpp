/*
 * Turns a dataset answer into compact rows. Net::readDataset walks the CBOR and calls this decoder
 * back as a RowSink: once for the field list, then for each row and each value. setFields lets the
 * prepare callback choose the layout and column map. Each value callback asks nextField where the
 * value goes and converts it to that field's type, through setNumber or setText where needed.
 * endRow copies the finished row into the arena or into a buffer of its own. The reader's protocol
 * errors are rethrown as DataSetError, so callers catch one kind.
 */
#include "platform/db/rowdecoder.h"

#include "platform/db/dataseterror.h"
#include "platform/net/errors.h"

#include <QCborArray>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Db {

namespace {

// Always throws, so callers need no code after a failed check.
[[noreturn]] void failValue(const QString &what, FieldType type)
{
    throw DataSetError(QStringLiteral("Value %1 does not fit a field of type %2")
                           .arg(what, Net::dataTypeName(type)));
}

QList<FieldDef> datasetFields(const Net::FieldDefs &wire)
{
    QList<FieldDef> fields;
    fields.reserve(wire.size());
    for (const Net::FieldDef &f : wire)
        fields.append(FieldDef(f));
    return fields;
}

// The reader's refusals of malformed data are a dataset's failures here.
template<typename F>
auto asDataSetError(F &&f)
{
    try {
        return f();
    } catch (const Net::ProtocolError &e) {
        throw DataSetError(e.message());
    }
}

} // namespace

QList<FieldDef> fieldDefsFromCbor(const QCborValue &fields)
{
    return asDataSetError([&] { return datasetFields(Net::readFieldDefs(fields)); });
}

RowDecoder::RowDecoder(Prepare prepare)
    : m_prepare(std::move(prepare))
{}

QCborMap RowDecoder::decode(QByteArrayView cbor, std::vector<QByteArray> *rows,
                            const DecodeTarget &fallback, RowArena *arena)
{
    start(rows, fallback, arena);
    return feed(cbor);
}

void RowDecoder::start(std::vector<QByteArray> *rows, const DecodeTarget &fallback, RowArena *arena)
{
    // The fallback's builder is ready before any part arrives, for rows that come without a field
    // list.
    setTarget(fallback);
    m_rows = rows;
    m_arena = arena;
    m_hasFields = false;
    // A fallback layout marks the answer to an apply, the only case where null rows are taken.
    m_deletedRows = fallback.layout != nullptr;
}

QCborMap RowDecoder::feed(QByteArrayView cbor)
{
    return asDataSetError([&] { return Net::readDataset(cbor, *this).rest; });
}

QByteArray RowDecoder::decodeRow(const QCborValue &values, const DecodeTarget &target)
{
    // The row here is one value, so its count is checked up front: 3 values against 4 columns fail
    // before any builder work.
    if (values.toArray().size() != target.columns.size())
        throw DataSetError(QStringLiteral("A row holds another number of values than fields"));
    setTarget(target);
    std::vector<QByteArray> rows;
    // Points m_rows at a local vector and drops the arena, so the single row gets a buffer of its
    // own through take().
    m_rows = &rows;
    m_arena = nullptr;
    m_deletedRows = false;
    asDataSetError([&] { Net::readRow(values, *this); });
    return rows.front();
}

void RowDecoder::setTarget(const DecodeTarget &target)
{
    // The builder is rebuilt whenever the target changes; a target without a layout leaves no
    // builder.
    m_target = target;
    if (m_target.layout)
        m_builder.emplace(*m_target.layout);
    else
        m_builder.reset();
}

void RowDecoder::setFields(const Net::FieldDefs &fields)
{
    if (!m_prepare)
        throw DataSetError(QStringLiteral("Rows arrived with a field list of their own"));
    // A later part repeating the field list could change the rows under the earlier ones.
    if (m_hasFields)
        throw DataSetError(QStringLiteral("The field list came twice"));
    m_hasFields = true;
    setTarget(m_prepare(datasetFields(fields)));
    // The prepare callback must return a layout and one column entry per answer field; a mismatch
    // is refused before any row is read.
    if (!m_target.layout || m_target.columns.size() != fields.size())
        throw DataSetError(QStringLiteral("The field list does not match the dataset"));
}

std::optional<qsizetype> RowDecoder::columnsWithoutFields() const
{
    // Reports the fallback's column count, or nothing when no fallback layout is set.
    if (!m_target.layout)
        return std::nullopt;
    return m_target.columns.size();
}

void RowDecoder::expectRows(quint64 count)
{
    // The reserve is capped at 2^24 rows (16,777,216), so a huge count claimed in the data cannot
    // force a huge allocation up front.
    m_rows->reserve(m_rows->size() + size_t(std::min<quint64>(count, 1u << 24)));
}

void RowDecoder::beginRow()
{
    // Each row starts all null; columns mapped to -1 and fields the answer lacks stay null.
    m_builder->reset();
    m_column = 0;
}

void RowDecoder::nullRow()
{
    // Only the answer to an apply marks a deleted row so; elsewhere an empty row would be read
    // as if it held its fields.
    if (!m_deletedRows)
        throw DataSetError(QStringLiteral("A row must be an array"));
    m_rows->push_back(QByteArray());
}

void RowDecoder::endRow()
{
    // With an arena the bytes are copied there from the builder's view, and the builder's buffer
    // is reused for the next row; without one, take() copies out a buffer of exactly the row's
    // size.
    m_rows->push_back(m_arena ? m_arena->keep(m_builder->view()) : m_builder->take());
}

int RowDecoder::nextField()
{
    // Checked before the value is placed: the reader counts a row's values only at its end.
    if (m_column >= m_target.columns.size())
        throw DataSetError(QStringLiteral("A row holds more values than the field list"));
    // m_column advances for skipped (-1) columns too, keeping each value aligned with its entry in
    // the column map.
    return m_target.columns[m_column++];
}

void RowDecoder::nullValue()
{
    if (const int field = nextField(); field >= 0)
        m_builder->setNull(field);
}

void RowDecoder::integerValue(qint64 value)
{
    if (const int field = nextField(); field >= 0)
        setNumber(field, 0, true, value);
}

void RowDecoder::floatValue(double value)
{
    if (const int field = nextField(); field >= 0)
        setNumber(field, value, false, 0);
}

void RowDecoder::booleanValue(bool value)
{
    const int field = nextField();
    if (field < 0)
        return;
    // A CBOR Boolean into another field type goes through setNumber as 1 or 0, so an Integer field
    // stores 1 and a String field the text "1".
    if (m_target.layout->type(field) == FieldType::Boolean)
        m_builder->setBoolean(field, value);
    else
        setNumber(field, 0, true, value ? 1 : 0);
}

void RowDecoder::textValue(QString &&value)
{
    // Converted to UTF-8 so that both text callbacks share one path.
    textUtf8Value(value.toUtf8());
}

void RowDecoder::textUtf8Value(QByteArrayView utf8)
{
    const int field = nextField();
    if (field < 0)
        return;
    // Texts stay UTF-8 in the row.
    if (isVariableType(m_target.layout->type(field)))
        m_builder->setBytes(field, utf8);
    else
        setText(field, QString::fromUtf8(utf8));
}

void RowDecoder::bytesValue(QByteArray &&value)
{
    bytesData(value);
}

void RowDecoder::bytesData(QByteArrayView bytes)
{
    const int field = nextField();
    if (field < 0)
        return;
    const FieldType type = m_target.layout->type(field);
    // Bytes fit only a Blob or a text field; any other type refuses them instead of reinterpreting
    // them.
    if (type != FieldType::Blob && !isTextType(type))
        failValue(QStringLiteral("bytes"), type);
    m_builder->setBytes(field, bytes);
}

void RowDecoder::dateTimeValue(double days)
{
    const int field = nextField();
    if (field < 0)
        return;
    const FieldType type = m_target.layout->type(field);
    // The day count is stored as is; a Float field takes the same number.
    if (type == FieldType::DateTime || type == FieldType::Float)
        m_builder->setReal(field, days);
    else
        failValue(QStringLiteral("date-time"), type);
}

void RowDecoder::setNumber(int field, double value, bool isInteger, qint64 integer)
{
    // isInteger picks whether value or integer carries the number; the other argument is ignored.
    RowBuilder &b = *m_builder;
    const FieldType type = m_target.layout->type(field);
    switch (type) {
    case FieldType::Integer:
    case FieldType::AutoInc:
        if (!isInteger) {
            // A float goes into an integer field only when it is whole and finite: 3.0 stores 3,
            // while 3.5, NaN and infinity fail. The range check then refuses anything outside
            // qint32, such as 3000000000.
            if (value != std::trunc(value) || !std::isfinite(value))
                failValue(QString::number(value), type);
            integer = qint64(value);
        }
        if (integer < std::numeric_limits<qint32>::min() ||
            integer > std::numeric_limits<qint32>::max())
            failValue(QString::number(integer), type);
        b.setInteger(field, qint32(integer));
        return;
    case FieldType::Float:
    case FieldType::DateTime:
        b.setReal(field, isInteger ? double(integer) : value);
        return;
    case FieldType::Boolean:
        b.setBoolean(field, isInteger ? integer != 0 : value != 0.0);
        return;
    case FieldType::String:
    case FieldType::Memo:
        // Numbers into text fields become their decimal text; floats keep up to 15 significant
        // digits, so 0.1 stores "0.1".
        b.setBytes(field,
                   (isInteger ? QByteArray::number(integer) : QByteArray::number(value, 'g', 15)));
        return;
    case FieldType::Blob:
        failValue(QStringLiteral("number"), type);
    }
}

void RowDecoder::setText(int field, QStringView text)
{
    const FieldType type = m_target.layout->type(field);
    if (type == FieldType::Boolean) {
        // Boolean text must be true or false in any case: 'TRUE' sets true, 'yes' fails.
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            m_builder->setBoolean(field, true);
        else if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            m_builder->setBoolean(field, false);
        else
            failValue(QLatin1Char('\'') + text.toString() + QLatin1Char('\''), type);
        return;
    }
    // Any other text must parse as a number and then follows the numeric rules: '2.5' into an
    // Integer field fails in setNumber as not whole.
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok)
        failValue(QLatin1Char('\'') + text.toString() + QLatin1Char('\''), type);
    setNumber(field, v, false, 0);
}

} // namespace Db
