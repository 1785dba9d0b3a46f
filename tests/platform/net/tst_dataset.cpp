/*
 * Tests readDataset, which walks a CBOR answer message, streams its field definitions and row
 * values into a RowSink, and returns the message's other entries as a map. Answers are built with
 * MessageWriter, which writes the fields first and then rows holding exactly as many values as
 * there are fields. RecordingSink records each row as one pipe-joined string of kind-prefixed
 * values, so a whole row compares in a single assertion. The tests cover every value kind, an
 * answer without fields, malformed layouts that must raise ProtocolError, and raw CBOR forms such
 * as chunked text, half-precision floats and lengths larger than the input.
 */
#include "platform/net/datasetreader.h"
#include "platform/net/errors.h"
#include "platform/net/frame.h"
#include "platform/net/messagewriter.h"
#include "platform/net/values.h"

#include <QCborArray>

#include <gtest/gtest.h>

using namespace Net;

namespace {

// Records what the reader passes, as text, to compare whole datasets at once.
class RecordingSink : public RowSink
{
public:
    // Holds the last field list passed to setFields, so it can be compared whole against the
    // definitions the writer was given.
    FieldDefs fields;
    // Holds one string per finished row, appended at endRow in the order the reader delivers the
    // rows.
    QStringList rows;

    void setFields(const FieldDefs &f) override { fields = f; }
    // Clears the row being built, so values from the previous row never carry into the next one.
    void beginRow() override { m_row.clear(); }
    void nullValue() override { m_row << QStringLiteral("null"); }
    void integerValue(qint64 v) override { m_row << QStringLiteral("i%1").arg(v); }
    // Prints floats with 12 significant digits and no trailing zeros, so 12.5 records as "f12.5"
    // and 1.5 as "f1.5".
    void floatValue(double v) override { m_row << QLatin1Char('f') + QString::number(v, 'g', 12); }
    void booleanValue(bool v) override { m_row << (v ? QStringLiteral("T") : QStringLiteral("F")); }
    void textValue(QString &&v) override { m_row << QLatin1Char('s') + v; }
    void bytesValue(QByteArray &&v) override
    {
        // Shows bytes as lowercase hex after "b", so the two bytes 0xff 0xd8 record as "bffd8".
        m_row << QLatin1Char('b') + QString::fromLatin1(v.toHex());
    }
    void dateTimeValue(double d) override
    {
        // Gives date-times their own "d" prefix so a test can tell they were not read as plain
        // floats: 44352.25 records as "d44352.25".
        m_row << QLatin1Char('d') + QString::number(d, 'g', 12);
    }
    // Joins the row's pieces with '|'; a six-value row gives six pieces whatever the kinds, and a
    // null gives "null".
    void endRow() override { rows << m_row.join(QLatin1Char('|')); }

private:
    // Holds the values of the current row in the order the reader reports them.
    QStringList m_row;
};

// Defines six fields, each row below writes its six values in this order, and only the string
// field carries a size (40).
const FieldDefs lotFields = {
    {QStringLiteral("splid"), DataType::AutoInc, 0, true},
    {QStringLiteral("splcultivar"), DataType::String, 40, false},
    {QStringLiteral("splprice"), DataType::Float, 0, false},
    {QStringLiteral("splsendtoxbq"), DataType::Boolean, 0, false},
    {QStringLiteral("splselldate"), DataType::DateTime, 0, false},
    {QStringLiteral("splphoto"), DataType::Blob, 0, false},
};

// Builds an answer with id 3, two full rows and an outputs map. The finished bytes are also
// reused, cut short, as a malformed case.
QByteArray twoLotAnswer()
{
    MessageWriter w(u"answer", 3);
    w.addFields(lotFields);
    w.beginRows();
    // Takes the count of values that follow, which must equal lotFields' six or the reader refuses
    // the row.
    w.beginRow(6);
    w.writeInteger(1);
    w.writeText(u"TULIPA 'APELDOORN'");
    w.writeFloat(12.5);
    w.writeBoolean(true);
    w.writeDateTime(44352.25);
    w.writeBytes(QByteArray("\xff\xd8", 2));
    w.endRow();
    w.beginRow(6);
    w.writeInteger(-9);
    // Passes the text as raw UTF-8 with an explicit length of 9: seven ASCII bytes plus the two
    // bytes of "é", which the reader must decode as one character.
    w.writeUtf8Text("NARCIS \xc3\xa9", 9);
    // Nulls in the float, date-time and blob columns all record as "null", whatever type the field
    // declares.
    w.writeNull();
    w.writeBoolean(false);
    w.writeNull();
    w.writeNull();
    w.endRow();
    w.endRows();
    // Written after the rows; readDataset does not stream this entry to the sink but returns it in
    // rest.
    w.add(u"outputs", QCborMap{{QLatin1String("@Total"), 2}});
    return w.finish();
}

} // namespace

TEST(Dataset, StreamsEveryValueKindIntoTheSink)
{
    const QByteArray cbor = twoLotAnswer();
    RecordingSink sink;
    const DatasetAnswer answer = readDataset(cbor, sink);
    EXPECT_TRUE(answer.hasDataset);
    EXPECT_EQ(sink.fields, lotFields);
    ASSERT_EQ(sink.rows.size(), 2);
    EXPECT_EQ(sink.rows[0].toStdString(), "i1|sTULIPA 'APELDOORN'|f12.5|T|d44352.25|bffd8");
    EXPECT_EQ(sink.rows[1].toStdString(), "i-9|sNARCIS é|null|F|null|null");
    // rest keeps the entries that are neither fields nor rows, here the id given to MessageWriter
    // and the outputs map.
    EXPECT_EQ(answer.rest.value(QLatin1String("id")).toInteger(), 3);
    EXPECT_EQ(answer.rest.value(QLatin1String("outputs"))
                  .toMap()
                  .value(QLatin1String("@Total"))
                  .toInteger(),
              2);

    // The same bytes decode as an ordinary message too, with the date-time still tagged.
    const QCborMap message = decodeMessage(cbor);
    // decodeMessage gives "rows" as an array of arrays, and index 4 of the first row is the
    // date-time column.
    const QCborArray row = message.value(QLatin1String("rows")).toArray().at(0).toArray();
    EXPECT_EQ(toDateTime(row.at(4)), Rtl::DateTime{44352.25});
}

TEST(Dataset, AnAnswerWithoutFieldsHasNoDataset)
{
    MessageWriter w(u"answer", 1);
    w.add(u"outputs", QCborMap());
    RecordingSink sink;
    // Without a fields entry the reader reports no dataset and starts no row.
    EXPECT_FALSE(readDataset(w.finish(), sink).hasDataset);
    EXPECT_TRUE(sink.rows.isEmpty());
}

TEST(Dataset, RefusesMalformedDatasets)
{
    // Starts each case from a fresh answer with id 1 and lets the lambda fill it.
    auto answerWith = [](const std::function<void(MessageWriter &)> &body) {
        MessageWriter w(u"answer", 1);
        body(w);
        return w.finish();
    };
    const FieldDefs one = {{QStringLiteral("a"), DataType::Integer, 0, true}};
    const QByteArray cases[] = {
        answerWith([&](MessageWriter &w) { // rows before fields
            w.beginRows();
            w.endRows();
            w.addFields(one);
        }),
        answerWith([&](MessageWriter &w) { // a row too short
            w.addFields(one);
            w.beginRows();
            w.beginRow(0);
            w.endRow();
            w.endRows();
        }),
        answerWith([&](MessageWriter &w) { // a row too long
            w.addFields(one);
            w.beginRows();
            w.beginRow(2);
            w.writeInteger(1);
            w.writeInteger(2);
            w.endRow();
            w.endRows();
        }),
        answerWith([&](MessageWriter &w) { // a value of no known kind
            w.addFields(one);
            w.beginRows();
            w.beginRow(1);
            w.writeValue(QCborValue(QCborArray{1}));
            w.endRow();
            w.endRows();
        }),
        answerWith([&](MessageWriter &w) { // an unknown field type
            // Writes the field list by hand as [name, type name, size, key] arrays, so a type name
            // outside the known set can be sent.
            w.add(u"fields",
                  QCborArray{QCborArray{QLatin1String("a"), QLatin1String("money"), 0, false}});
        }),
        twoLotAnswer().chopped(5),      // cut off
        QByteArray("\x83\x01\x02\x03"), // not a map
    };
    // Each case must throw ProtocolError; the bytes are printed in hex to identify a case that
    // does not.
    for (const QByteArray &cbor : cases) {
        RecordingSink sink;
        EXPECT_THROW(readDataset(cbor, sink), ProtocolError) << cbor.toHex().toStdString();
    }
}

TEST(Dataset, ReadsEveryCborFormOfAValueAndRefusesHostileLengths)
{
    // {"fields": [["a","string",0,false],["b","float",0,false]], "rows": [[(_ "ab" "c"), 1.5 as
    // half]]}
    QByteArray head =
        QByteArray::fromHex("a2") + QCborValue(QLatin1String("fields")).toCbor() +
        QCborValue(QCborArray{QCborArray{QLatin1String("a"), QLatin1String("string"), 0, false},
                              QCborArray{QLatin1String("b"), QLatin1String("float"), 0, false}})
            .toCbor() +
        QCborValue(QLatin1String("rows")).toCbor();
    // Appends the rows as literal bytes after a head built with QCborValue, so the exact CBOR
    // forms named above reach the reader.
    const QByteArray good = head + QByteArray::fromHex("9f827f62616261 63fff93e00ff");
    RecordingSink sink;
    readDataset(good, sink);
    ASSERT_EQ(sink.rows.size(), 1);
    // The two text chunks join into one string, and the half-precision float reads as 1.5.
    EXPECT_EQ(sink.rows[0].toStdString(), "sabc|f1.5");

    // Each input must be refused with ProtocolError. The first two reuse the valid head, so only
    // the stated length is wrong.
    const QByteArray hostile[] = {
        head + QByteArray::fromHex("9b0fffffffffffffff"),       // more rows announced than bytes
        head + QByteArray::fromHex("81827bffffffffffffffff00"), // a text longer than the message
        QByteArray::fromHex("a16178") + QByteArray(200, '\x81') + "\x01", // nested too deep
        QByteArray::fromHex("a1617aff"), // a break where a value belongs
        good + QByteArray(1, 0),         // bytes after the message
    };
    for (const QByteArray &cbor : hostile) {
        RecordingSink s;
        EXPECT_THROW(readDataset(cbor, s), ProtocolError) << cbor.toHex().toStdString();
    }
}
