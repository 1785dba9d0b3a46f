#include "platform/net/datasetreader.h"

#include "platform/net/errors.h"
#include "platform/net/values.h"

#include <QCborStreamReader>
#include <QCborValue>

namespace Net {

namespace {

[[noreturn]] void malformed(const QString &what)
{
    throw ProtocolError(QStringLiteral("Ongeldige dataset: %1").arg(what));
}

QString readText(QCborStreamReader &r)
{
    if (!r.isString())
        malformed(QStringLiteral("tekst verwacht"));
    QString text;
    auto chunk = r.readString();
    while (chunk.status == QCborStreamReader::Ok) {
        if (text.isEmpty())
            text = std::move(chunk.data);
        else
            text += chunk.data;
        chunk = r.readString();
    }
    if (chunk.status == QCborStreamReader::Error)
        malformed(QStringLiteral("tekst"));
    return text;
}

QByteArray readBytes(QCborStreamReader &r)
{
    QByteArray bytes;
    auto chunk = r.readByteArray();
    while (chunk.status == QCborStreamReader::Ok) {
        if (bytes.isEmpty())
            bytes = std::move(chunk.data);
        else
            bytes += chunk.data;
        chunk = r.readByteArray();
    }
    if (chunk.status == QCborStreamReader::Error)
        malformed(QStringLiteral("bytes"));
    return bytes;
}

qint64 readInteger(QCborStreamReader &r)
{
    if (r.isUnsignedInteger()) {
        const quint64 v = r.toUnsignedInteger();
        if (v > quint64(std::numeric_limits<qint64>::max()))
            malformed(QStringLiteral("geheel getal te groot"));
        r.next();
        return qint64(v);
    }
    if (r.isNegativeInteger()) {
        const quint64 v = quint64(r.toNegativeInteger());
        if (v == 0 || v > quint64(std::numeric_limits<qint64>::max()) + 1)
            malformed(QStringLiteral("geheel getal te klein"));
        r.next();
        return qint64(-(v - 1) - 1);
    }
    malformed(QStringLiteral("geheel getal verwacht"));
}

double readFloat(QCborStreamReader &r)
{
    double d = 0;
    if (r.isDouble())
        d = r.toDouble();
    else if (r.isFloat())
        d = r.toFloat();
    else if (r.isFloat16())
        d = double(float(r.toFloat16()));
    else
        malformed(QStringLiteral("getal verwacht"));
    r.next();
    return d;
}

FieldDefs readFields(QCborStreamReader &r)
{
    if (!r.isArray() || !r.enterContainer())
        malformed(QStringLiteral("fields"));
    FieldDefs fields;
    while (r.hasNext()) {
        if (!r.isArray() || !r.enterContainer())
            malformed(QStringLiteral("veld"));
        FieldDef f;
        f.name = readText(r);
        const auto type = dataTypeFromName(readText(r));
        if (!type)
            malformed(QStringLiteral("veldsoort"));
        f.type = *type;
        const qint64 size = readInteger(r);
        if (size < 0 || size > std::numeric_limits<int>::max())
            malformed(QStringLiteral("veldgrootte"));
        f.size = int(size);
        if (!r.isBool())
            malformed(QStringLiteral("sleutel"));
        f.key = r.toBool();
        r.next();
        if (r.hasNext() || !r.leaveContainer())
            malformed(QStringLiteral("veld"));
        fields.append(f);
    }
    if (!r.leaveContainer())
        malformed(QStringLiteral("fields"));
    return fields;
}

void readValue(QCborStreamReader &r, RowSink &sink)
{
    switch (r.type()) {
    case QCborStreamReader::UnsignedInteger:
    case QCborStreamReader::NegativeInteger:
        sink.integerValue(readInteger(r));
        return;
    case QCborStreamReader::Float16:
    case QCborStreamReader::Float:
    case QCborStreamReader::Double:
        sink.floatValue(readFloat(r));
        return;
    case QCborStreamReader::String:
        sink.textValue(readText(r));
        return;
    case QCborStreamReader::ByteArray:
        sink.bytesValue(readBytes(r));
        return;
    case QCborStreamReader::SimpleType:
        if (r.isNull()) {
            r.next();
            sink.nullValue();
            return;
        }
        if (r.isBool()) {
            const bool b = r.toBool();
            r.next();
            sink.booleanValue(b);
            return;
        }
        break;
    case QCborStreamReader::Tag:
        if (r.toTag() == DateTimeTag) {
            r.next();
            sink.dateTimeValue(readFloat(r));
            return;
        }
        break;
    default:
        break;
    }
    malformed(QStringLiteral("waarde van onbekende soort"));
}

void readRows(QCborStreamReader &r, RowSink &sink, qsizetype columns)
{
    if (!r.isArray() || !r.enterContainer())
        malformed(QStringLiteral("rows"));
    while (r.hasNext()) {
        if (!r.isArray() || !r.enterContainer())
            malformed(QStringLiteral("rij"));
        sink.beginRow();
        qsizetype n = 0;
        while (r.hasNext()) {
            if (++n > columns)
                malformed(QStringLiteral("rij met te veel waarden"));
            readValue(r, sink);
        }
        if (n != columns)
            malformed(QStringLiteral("rij met te weinig waarden"));
        if (!r.leaveContainer())
            malformed(QStringLiteral("rij"));
        sink.endRow();
    }
    if (!r.leaveContainer())
        malformed(QStringLiteral("rows"));
}

} // namespace

DatasetAnswer readDataset(QByteArrayView cbor, RowSink &sink)
{
    QCborStreamReader r(cbor.data(), cbor.size());
    if (!r.isMap() || !r.enterContainer())
        malformed(QStringLiteral("bericht is geen map"));
    DatasetAnswer answer;
    qsizetype columns = -1;
    while (r.hasNext()) {
        if (!r.isString())
            malformed(QStringLiteral("sleutel is geen tekst"));
        const QString key = readText(r);
        if (key == QLatin1String("fields")) {
            const FieldDefs fields = readFields(r);
            columns = fields.size();
            answer.hasDataset = true;
            sink.setFields(fields);
        } else if (key == QLatin1String("rows")) {
            if (columns < 0)
                malformed(QStringLiteral("rows voor fields"));
            readRows(r, sink, columns);
        } else {
            const QCborValue value = QCborValue::fromCbor(r);
            if (r.lastError() != QCborError::NoError)
                malformed(r.lastError().toString());
            answer.rest.insert(key, value);
        }
        if (r.lastError() != QCborError::NoError)
            malformed(r.lastError().toString());
    }
    if (!r.leaveContainer() || r.lastError() != QCborError::NoError)
        malformed(QStringLiteral("einde van het bericht"));
    return answer;
}

} // namespace Net
