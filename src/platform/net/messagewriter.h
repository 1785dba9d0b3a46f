#pragma once

#include "platform/net/datatype.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QCborValue>
#include <QStringView>

#include <functional>

namespace Net {

// Writes one message straight into CBOR bytes in one growing buffer, so that a dataset of many
// rows is encoded without a QCborValue per value or a device call per value. Keys come in the
// order written: "t" first, then "id" when given. Rows: beginRows(), then per row beginRow(n) and
// exactly n write...() calls, endRow(); endRows(). finish() closes the message and returns its
// CBOR (not yet framed).
//
// An answer may leave in parts (sendRowsInParts): once the buffer holds about `partBytes` at the
// end of a row, what it holds goes out as a message {t: "part", id, ..., rows: [...]} and the
// writer carries on with the rows that follow; the message that finish() returns holds the last
// rows and every key written after them.
class MessageWriter
{
public:
    using PartSink = std::function<void(QByteArray &&cbor)>;

    explicit MessageWriter(QAnyStringView type);
    MessageWriter(QAnyStringView type, qint64 id);
    MessageWriter(const MessageWriter &) = delete;
    MessageWriter &operator=(const MessageWriter &) = delete;

    // Rows from here on may leave in parts through `sink` (see above); needs an id.
    void sendRowsInParts(qint64 partBytes, PartSink sink);
    // Parts sent so far.
    int partsSent() const { return m_partsSent; }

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

    // Bytes of the message so far, parts already sent included.
    qint64 size() const { return m_sentBytes + m_used; }

    // The CBOR of the whole message (its last part); the writer is done after this.
    QByteArray finish();

private:
    // Where the next `bytes` go: the buffer's size is its room, m_used what is written of it.
    // QByteArray::append costs more per call than a small value takes to write.
    char *room(qsizetype bytes)
    {
        if (m_used + bytes > m_bytes.size())
            grow(bytes);
        return m_data + m_used;
    }
    void grow(qsizetype bytes);
    void append(const char *data, qsizetype size);
    void append(char byte);
    void head(int major, quint64 argument);
    void appendText(QAnyStringView text);
    void appendUtf8(const char *utf8, qsizetype size);
    void sendPart();

    QByteArray m_bytes;
    char *m_data = nullptr; // m_bytes.data(), kept: data() checks for sharing at every call
    qsizetype m_used = 0;
    qint64 m_id = -1;
    bool m_finished = false;
    bool m_inRows = false;
    qsizetype m_headEnd = 0; // where "t" and "id" end
    qint64 m_partBytes = 0;
    PartSink m_partSink;
    int m_partsSent = 0;
    qint64 m_sentBytes = 0;
};

} // namespace Net
