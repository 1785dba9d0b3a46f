#pragma once

#include "platform/net/datatype.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCborMap>
#include <QString>

namespace Net {

// Receives a dataset's rows value by value, in field order, without a QVariant per value.
// The wire type of each value is passed; a value whose type does not suit the field is for the
// sink to refuse (throw) or convert.
class RowSink
{
public:
    virtual ~RowSink() = default;
    virtual void setFields(const FieldDefs &fields) = 0;
    virtual void beginRow() = 0;
    virtual void nullValue() = 0;
    virtual void integerValue(qint64 value) = 0;
    virtual void floatValue(double value) = 0;
    virtual void booleanValue(bool value) = 0;
    virtual void textValue(QString &&value) = 0;
    // The text as it travels (UTF-8, valid during the call only). A sink that keeps texts as
    // UTF-8 overrides this and saves the conversion and an allocation per value.
    virtual void textUtf8Value(QByteArrayView utf8) { textValue(QString::fromUtf8(utf8)); }
    virtual void bytesValue(QByteArray &&value) = 0;
    virtual void dateTimeValue(double days) = 0;
    virtual void endRow() = 0;
};

struct DatasetAnswer
{
    QCborMap rest;           // every other key of the message ("t", "id", "outputs", ...)
    bool hasDataset = false; // "fields" was present (the rows then went to the sink)
};

// Reads a message's CBOR (as ClientSocket::requestRaw gives it): "fields" and "rows" go to the
// sink, the rest into DatasetAnswer::rest. "fields" must come before "rows", each row must hold
// exactly one value per field. Throws ProtocolError on anything malformed.
DatasetAnswer readDataset(QByteArrayView cbor, RowSink &sink);

} // namespace Net
