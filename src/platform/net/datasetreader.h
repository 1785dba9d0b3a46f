#pragma once

#include "platform/net/datatype.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCborMap>
#include <QCborValue>
#include <QString>

#include <optional>
#include <vector>

namespace Net {

// Receives a dataset's rows value by value, in field order, without a QVariant per value.
// The wire type of each value is passed; a value whose type does not suit the field is for the
// sink to refuse (throw) or convert.
class RowSink
{
public:
    virtual ~RowSink() = default;
    virtual void setFields(const FieldDefs &fields) = 0;
    // Rows that come without a field list (the answer to an apply) hold this many values;
    // nullopt refuses them.
    virtual std::optional<qsizetype> columnsWithoutFields() const { return std::nullopt; }
    // The rows array says how many rows follow (a hint for reserving room; may be a lie).
    virtual void expectRows(quint64 count) { Q_UNUSED(count); }
    virtual void beginRow() = 0;
    // A null in place of a row (a deleted row in the answer to an apply); refused unless a sink
    // takes it.
    virtual void nullRow();
    virtual void nullValue() = 0;
    virtual void integerValue(qint64 value) = 0;
    virtual void floatValue(double value) = 0;
    virtual void booleanValue(bool value) = 0;
    virtual void textValue(QString &&value) = 0;
    // The text as it travels (UTF-8, valid during the call only). A sink that keeps texts as
    // UTF-8 overrides this and saves the conversion and an allocation per value.
    virtual void textUtf8Value(QByteArrayView utf8) { textValue(QString::fromUtf8(utf8)); }
    virtual void bytesValue(QByteArray &&value) = 0;
    // The bytes as they travel (valid during the call only); as textUtf8Value for texts.
    virtual void bytesData(QByteArrayView bytes) { bytesValue(bytes.toByteArray()); }
    virtual void dateTimeValue(double days) = 0;
    virtual void endRow() = 0;
};

struct DatasetAnswer
{
    QCborMap rest;           // every other key of the message ("t", "id", "outputs", ...)
    bool hasDataset = false; // "fields" was present (the rows then went to the sink)
};

// Reads a message's CBOR (as ClientSocket::requestRaw gives it): "fields" and "rows" go to the
// sink, the rest into DatasetAnswer::rest. "fields" must come before "rows" (unless the sink
// takes rows without fields) and only once, each row must hold exactly one value per field;
// "rows" may be null for none. Throws ProtocolError on anything malformed.
DatasetAnswer readDataset(QByteArrayView cbor, RowSink &sink);

// One answer from the parts it came in (see docs/protocol.md): "t" and "id" of the last message,
// the first "fields", every part's rows in order, then the other keys. Throws ProtocolError on
// anything malformed.
QByteArray joinAnswerParts(const std::vector<QByteArray> &parts, QByteArrayView last);

// The same rules for parts that arrive as values (a provider broadcast's field list and rows).
FieldDefs readFieldDefs(const QCborValue &fields);
// One row: beginRow, a call per value, endRow. The number of values is for the caller to check.
void readRow(const QCborValue &row, RowSink &sink);

} // namespace Net
