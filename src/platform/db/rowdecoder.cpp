#include "platform/db/rowdecoder.h"

#include "platform/db/dataseterror.h"

#include <QCborArray>
#include <QCborStreamReader>

#include <cmath>
#include <limits>

namespace Db {

namespace {

constexpr quint64 dateTimeTag = 1899; // days since 30-12-1899 as a float

[[noreturn]] void fail(const QString &message)
{
    throw DataSetError(message);
}

[[noreturn]] void failValue(const QString &what, FieldType type)
{
    fail(QStringLiteral("Value %1 does not fit a field of type %2").arg(what, fieldTypeName(type)));
}

void setNumber(RowBuilder &b, int field, FieldType type, double value, bool isInteger,
               qint64 integer)
{
    switch (type) {
    case FieldType::Integer:
    case FieldType::AutoInc:
        if (!isInteger) {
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
        b.setBytes(field,
                   (isInteger ? QByteArray::number(integer) : QByteArray::number(value, 'g', 15)));
        return;
    case FieldType::Blob:
        failValue(QStringLiteral("number"), type);
    }
}

void setText(RowBuilder &b, int field, FieldType type, const QString &text)
{
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Blob:
        b.setBytes(field, text.toUtf8());
        return;
    case FieldType::Boolean:
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            b.setBoolean(field, true);
        else if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            b.setBoolean(field, false);
        else
            failValue(QLatin1Char('\'') + text + QLatin1Char('\''), type);
        return;
    default: {
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok)
            failValue(QLatin1Char('\'') + text + QLatin1Char('\''), type);
        setNumber(b, field, type, v, false, 0);
    }
    }
}

// Reads one value at the reader's position into the builder (field -1: skipped).
void readCell(QCborStreamReader &r, RowBuilder &b, const RowLayout &layout, int field)
{
    if (field < 0) {
        // next() on a tag only steps onto the tagged item; skip that too.
        while (r.isTag())
            r.next();
        r.next();
        return;
    }
    const FieldType type = layout.type(field);
    switch (r.type()) {
    case QCborStreamReader::UnsignedInteger:
    case QCborStreamReader::NegativeInteger: {
        const QCborStreamReader::Type t = r.type();
        if (t == QCborStreamReader::UnsignedInteger &&
            r.toUnsignedInteger() > quint64(std::numeric_limits<qint64>::max()))
            failValue(QString::number(r.toUnsignedInteger()), type);
        if (t == QCborStreamReader::NegativeInteger &&
            quint64(r.toNegativeInteger()) > quint64(std::numeric_limits<qint64>::max()) + 1)
            failValue(QStringLiteral("negative"), type);
        setNumber(b, field, type, 0, true, r.toInteger());
        r.next();
        return;
    }
    case QCborStreamReader::Float16:
        setNumber(b, field, type, double(r.toFloat16()), false, 0);
        r.next();
        return;
    case QCborStreamReader::Float:
        setNumber(b, field, type, double(r.toFloat()), false, 0);
        r.next();
        return;
    case QCborStreamReader::Double:
        setNumber(b, field, type, r.toDouble(), false, 0);
        r.next();
        return;
    case QCborStreamReader::SimpleType:
        if (r.isBool()) {
            const bool v = r.toBool();
            if (type == FieldType::Boolean)
                b.setBoolean(field, v);
            else
                setNumber(b, field, type, 0, true, v ? 1 : 0);
        } else if (r.isNull() || r.isUndefined()) {
            b.setNull(field);
        } else {
            fail(QStringLiteral("Unexpected simple value"));
        }
        r.next();
        return;
    case QCborStreamReader::Tag: {
        if (r.toTag() != QCborTag(dateTimeTag))
            fail(QStringLiteral("Unexpected tag %1").arg(quint64(r.toTag())));
        r.next();
        double days = 0;
        if (r.isDouble())
            days = r.toDouble();
        else if (r.isFloat())
            days = double(r.toFloat());
        else if (r.isInteger())
            days = double(r.toInteger());
        else
            fail(QStringLiteral("A date-time must hold a number"));
        r.next();
        if (type == FieldType::DateTime || type == FieldType::Float)
            b.setReal(field, days);
        else
            failValue(QStringLiteral("date-time"), type);
        return;
    }
    case QCborStreamReader::String:
        if (isVariableType(type)) {
            // UTF-8 chunks go straight into the row.
            b.beginVariable(field);
            QCborStreamReader::StringResult<qsizetype> res;
            do {
                const qsizetype len = std::max<qsizetype>(r.currentStringChunkSize(), 0);
                char *p = b.appendSpace(len);
                res = r.readStringChunk(p, len);
                if (res.status == QCborStreamReader::Error)
                    fail(QStringLiteral("Broken text in answer"));
                b.trimChunk(len - std::max<qsizetype>(res.data, 0));
            } while (res.status == QCborStreamReader::Ok);
            b.endVariable();
        } else {
            QString text;
            auto res = r.readString();
            while (res.status == QCborStreamReader::Ok) {
                text += res.data;
                res = r.readString();
            }
            if (res.status == QCborStreamReader::Error)
                fail(QStringLiteral("Broken text in answer"));
            setText(b, field, type, text);
        }
        return;
    case QCborStreamReader::ByteArray:
        if (type != FieldType::Blob && !isTextType(type))
            failValue(QStringLiteral("bytes"), type);
        {
            b.beginVariable(field);
            QCborStreamReader::StringResult<qsizetype> res;
            do {
                const qsizetype len = std::max<qsizetype>(r.currentStringChunkSize(), 0);
                char *p = b.appendSpace(len);
                res = r.readStringChunk(p, len);
                if (res.status == QCborStreamReader::Error)
                    fail(QStringLiteral("Broken bytes in answer"));
                b.trimChunk(len - std::max<qsizetype>(res.data, 0));
            } while (res.status == QCborStreamReader::Ok);
            b.endVariable();
        }
        return;
    default:
        fail(QStringLiteral("Unexpected value in a row"));
    }
}

QString readKey(QCborStreamReader &r)
{
    if (!r.isString())
        fail(QStringLiteral("Answer keys must be texts"));
    QString key;
    auto res = r.readString();
    while (res.status == QCborStreamReader::Ok) {
        key += res.data;
        res = r.readString();
    }
    if (res.status == QCborStreamReader::Error)
        fail(QStringLiteral("Broken answer"));
    return key;
}

void readRows(QCborStreamReader &r, const DecodeTarget &target, std::vector<QByteArray> *rows)
{
    if (!target.layout)
        fail(QStringLiteral("Rows arrived without a field list"));
    if (!r.isArray())
        fail(QStringLiteral("Rows must be an array"));
    if (r.isLengthKnown() && r.length() <= quint64(1) << 24)
        rows->reserve(rows->size() + size_t(r.length()));
    if (!r.enterContainer())
        fail(QStringLiteral("Rows must be an array"));
    RowBuilder builder(*target.layout);
    const qsizetype columns = target.columns.size();
    while (r.hasNext()) {
        if (r.isNull()) { // a deleted row in the answer to an apply
            rows->push_back(QByteArray());
            r.next();
            continue;
        }
        if (!r.isArray() || !r.enterContainer())
            fail(QStringLiteral("A row must be an array"));
        builder.reset();
        qsizetype col = 0;
        while (r.hasNext()) {
            if (col >= columns)
                fail(QStringLiteral("A row holds more values than the field list"));
            readCell(r, builder, *target.layout, target.columns[col++]);
        }
        if (col != columns)
            fail(QStringLiteral("A row holds fewer values than the field list"));
        if (!r.leaveContainer())
            fail(QStringLiteral("Broken row"));
        rows->push_back(builder.take());
    }
    if (!r.leaveContainer())
        fail(QStringLiteral("Broken rows"));
}

} // namespace

FieldDef fieldDefFromCbor(const QCborValue &entry)
{
    const QCborArray a = entry.toArray();
    if (a.size() < 2 || !a.at(0).isString() || !a.at(1).isString())
        fail(QStringLiteral("Malformed field definition"));
    FieldDef def;
    def.name = a.at(0).toString();
    if (!fieldTypeFromName(a.at(1).toString(), &def.type))
        fail(QStringLiteral("Unknown field type '%1'").arg(a.at(1).toString()));
    def.size = a.size() > 2 ? int(a.at(2).toInteger()) : 0;
    def.key = a.size() > 3 && a.at(3).toBool();
    return def;
}

QList<FieldDef> fieldDefsFromCbor(const QCborArray &array)
{
    QList<FieldDef> defs;
    for (const QCborValue &v : array)
        defs.append(fieldDefFromCbor(v));
    return defs;
}

RowDecoder::RowDecoder(Prepare prepare)
    : m_prepare(std::move(prepare))
{}

QCborMap RowDecoder::decode(const QByteArray &cbor, std::vector<QByteArray> *rows,
                            const DecodeTarget &fallback)
{
    QCborStreamReader r(cbor);
    if (!r.isMap() || !r.enterContainer())
        fail(QStringLiteral("The answer is not a map"));
    QCborMap rest;
    DecodeTarget target = fallback;
    bool haveFields = false;
    while (r.hasNext()) {
        const QString key = readKey(r);
        if (key == QLatin1String("fields") && !haveFields) {
            const QCborValue v = QCborValue::fromCbor(r);
            if (!v.isArray())
                fail(QStringLiteral("The field list must be an array"));
            target = m_prepare(fieldDefsFromCbor(v.toArray()));
            haveFields = true;
        } else if (key == QLatin1String("rows")) {
            if (r.isNull()) {
                r.next();
                continue;
            }
            readRows(r, target, rows);
        } else {
            rest.insert(key, QCborValue::fromCbor(r));
        }
        if (r.lastError() != QCborError::NoError)
            fail(QStringLiteral("Malformed answer: %1").arg(r.lastError().toString()));
    }
    if (r.lastError() != QCborError::NoError)
        fail(QStringLiteral("Malformed answer: %1").arg(r.lastError().toString()));
    return rest;
}

void RowDecoder::setCell(RowBuilder &builder, const RowLayout &layout, int field,
                         const QCborValue &value)
{
    if (field < 0)
        return;
    // Round-trip through the stream reader so that both paths convert alike.
    QCborStreamReader r(value.toCbor());
    readCell(r, builder, layout, field);
}

} // namespace Db
