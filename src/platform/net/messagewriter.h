#pragma once

#include "platform/net/datatype.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QCborStreamWriter>
#include <QCborValue>
#include <QStringView>

namespace Net {

// Writes one message straight into CBOR, so that a dataset of many rows is encoded without
// building a QCborValue per value. Keys come in the order written: "t" first, then "id" when
// given. Rows: beginRows(), then per row beginRow(n) and exactly n write...() calls, endRow();
// endRows(). finish() closes the message and returns its CBOR (not yet framed).
class MessageWriter
{
public:
    explicit MessageWriter(QAnyStringView type);
    MessageWriter(QAnyStringView type, qint64 id);
    MessageWriter(const MessageWriter &) = delete;
    MessageWriter &operator=(const MessageWriter &) = delete;

    void add(QAnyStringView key, const QCborValue &value);
    void addFields(const FieldDefs &fields); // key "fields"

    void beginRows(); // key "rows"
    void beginRow(qsizetype columns);
    void writeNull();
    void writeInteger(qint64 value);
    void writeFloat(double value);
    void writeBoolean(bool value);
    void writeText(QStringView value);
    void writeUtf8Text(const char *utf8, qsizetype size);
    void writeBytes(QByteArrayView value);
    void writeDateTime(double days);
    void writeValue(const QCborValue &value);
    void endRow();
    void endRows();

    // The CBOR of the whole message; the writer is done after this.
    QByteArray finish();

    // For keys and values that the methods above do not cover.
    QCborStreamWriter &cbor() { return m_writer; }

private:
    void appendText(QAnyStringView text);

    QByteArray m_bytes;
    QCborStreamWriter m_writer;
    bool m_finished = false;
};

} // namespace Net
