/*
 * Tests the packed row format: RowLayout reads typed values out of a row byte array, RowBuilder
 * writes a new row or rewrites a loaded one, and RowDecoder turns a CBOR dataset answer into such
 * rows. The decoder passes the answer's field list to a callback and gets back a DecodeTarget
 * naming the layout to fill and, for each answer column, the layout column or -1 to skip it.
 * Malformed answers must raise DataSetError.
 */
#include "platform/db/dataseterror.h"
#include "platform/db/rowdecoder.h"
#include "platform/db/rowlayout.h"

#include "fakelink.h"

#include <gtest/gtest.h>

using namespace Db;

namespace {

// Seven fields, one for each type the layout stores; only the string carries a size.
QList<FieldDef> lotFields()
{
    // size defaults to 0 for types without a declared length.
    auto f = [](const char *name, FieldType type, int size = 0) {
        FieldDef d;
        d.name = QLatin1String(name);
        d.type = type;
        d.size = size;
        return d;
    };
    return {f("id", FieldType::Integer),   f("name", FieldType::String, 20),
            f("price", FieldType::Float),  f("sold", FieldType::Boolean),
            f("day", FieldType::DateTime), f("photo", FieldType::Blob),
            f("remark", FieldType::Memo)};
}

} // namespace

TEST(RowStorage, BuilderWritesEveryTypeAndReadsItBack)
{
    const RowLayout layout(lotFields());
    RowBuilder b(layout);
    b.setInteger(0, -123456);
    b.setBytes(1, QStringLiteral("Tulipa ü").toUtf8());
    b.setReal(2, 12.5);
    b.setBoolean(3, true);
    // The datetime column is written with setReal, so it is stored and read back as a real.
    b.setReal(4, 44561.25);
    // The length argument keeps QByteArray from stopping at the first zero byte, so all three
    // bytes must come back whole.
    b.setBytes(5, QByteArray("\0\1\2", 3));
    const QByteArray row = b.take();

    EXPECT_EQ(layout.integer(row, 0), -123456);
    EXPECT_EQ(layout.text(row, 1), QStringLiteral("Tulipa ü"));
    EXPECT_EQ(layout.real(row, 2), 12.5);
    EXPECT_TRUE(layout.boolean(row, 3));
    EXPECT_EQ(layout.real(row, 4), 44561.25);
    EXPECT_EQ(layout.bytes(row, 5).toByteArray(), QByteArray("\0\1\2", 3));
    // Column 6 was never set, so a builder leaves unset columns null.
    EXPECT_TRUE(layout.isNull(row, 6));
    EXPECT_FALSE(layout.isNull(row, 5));
}

TEST(RowStorage, RewritingATextKeepsTheOthersAndCompacts)
{
    const RowLayout layout(lotFields());
    RowBuilder b(layout);
    b.setBytes(1, "first");
    b.setBytes(6, "a remark");
    const QByteArray first = b.take();

    RowBuilder edit(layout);
    // The builder starts from first's values; first is read again below to show that rewriting
    // does not touch it.
    edit.load(first);
    edit.setBytes(1, "second, longer text");
    edit.setNull(6);
    const QByteArray second = edit.take();
    EXPECT_EQ(layout.text(second, 1), QStringLiteral("second, longer text"));
    EXPECT_TRUE(layout.isNull(second, 6));
    // Worked size: "second, longer text" is 19 bytes and the remark is null, so beyond the fixed
    // part only 4 bytes plus those 19 remain, and the old text and remark take no space.
    EXPECT_EQ(second.size(), layout.fixedSize() + 4 + 19);     // nothing of the old blocks left
    EXPECT_EQ(layout.text(first, 1), QStringLiteral("first")); // the original is untouched
}

TEST(RowStorage, DecoderReadsRowsStraightIntoTheLayout)
{
    QCborArray fields{QCborArray{"id", "integer", 0, true}, QCborArray{"name", "string", 20, false},
                      QCborArray{"extra", "string", 10, false},
                      QCborArray{"day", "datetime", 0, false},
                      QCborArray{"stamp", "datetime", 0, false}};
    // A skipped date column is a tag and its value: both must be passed over.
    QCborArray rows{QCborArray{1, "één", "skip", dateCbor(44561.5), dateCbor(1.0)},
                    QCborArray{2, nullptr, "x", nullptr, nullptr}};
    // Besides fields and rows, the map gets a type tag and an outputs entry, which decode must
    // hand back to the caller.
    QCborMap m = datasetAnswer(fields, rows);
    m.insert(QLatin1String("t"), QLatin1String("answer"));
    m.insert(QLatin1String("outputs"), QCborMap{{QLatin1String("@x"), 5}});

    QList<FieldDef> defs;
    const RowLayout *used = nullptr;
    RowLayout layout;
    // The callback sees the full answer field list and keeps only id, name and day.
    RowDecoder decoder([&](const QList<FieldDef> &answer) {
        defs = answer;
        QList<FieldDef> mine{answer[0], answer[1], answer[3]};
        layout = RowLayout(mine);
        used = &layout;
        // Per answer column: id to 0, name to 1, extra skipped, day to 2, stamp skipped, so the
        // first row's "skip" text and tagged date 1.0 must be read past without landing anywhere.
        return DecodeTarget{&layout, {0, 1, -1, 2, -1}};
    });
    std::vector<QByteArray> out;
    // Rows are appended to out; decode returns the map's remaining entries.
    const QCborMap rest = decoder.decode(QCborValue(m).toCbor(), &out);
    ASSERT_EQ(out.size(), 2u);
    // used shows that the decoder filled the layout the callback returned.
    ASSERT_EQ(used, &layout);
    EXPECT_TRUE(defs[0].key);
    EXPECT_EQ(defs[1].size, 20);
    EXPECT_EQ(layout.integer(out[0], 0), 1);
    EXPECT_EQ(layout.text(out[0], 1), QStringLiteral("één"));
    EXPECT_EQ(layout.real(out[0], 2), 44561.5);
    // CBOR nulls become null columns in the layout.
    EXPECT_TRUE(layout.isNull(out[1], 1));
    EXPECT_TRUE(layout.isNull(out[1], 2));
    EXPECT_EQ(rest.value(QLatin1String("outputs")).toMap().value(QLatin1String("@x")).toInteger(),
              5);
}

// Every malformed answer is a DataSetError, never a crash or a half-filled result.
TEST(RowStorage, DecoderRefusesMalformedAnswers)
{
    const QCborArray intField = one(QCborArray{"id", "integer", 0, false});
    struct Case
    {
        const char *name;
        QByteArray cbor;
    };
    auto answer = [](const QCborArray &fields, const QCborArray &rows) {
        return QCborValue(datasetAnswer(fields, rows)).toCbor();
    };
    // Cases cover invalid or cut-off CBOR, wrong shapes, value counts that differ from the field
    // count, values that do not fit their field, an unknown type name, rows before fields, and a
    // duplicate key; the last starts with 0xa3, the CBOR header of a three-pair map, so a repeated
    // fields key can be written by hand.
    const Case cases[] = {
        {"not a map", QCborValue(QCborArray{1, 2}).toCbor()},
        {"truncated", answer(intField, one(QCborArray{1})).chopped(2)},
        {"garbage", QByteArray("\xff\x00\x13garbage", 10)},
        {"too many values", answer(intField, one(QCborArray{1, 2}))},
        {"too few values", answer(intField, one(QCborArray{}))},
        {"text in an integer", answer(intField, one(QCborArray{"abc"}))},
        {"integer out of range", answer(intField, one(QCborArray{qint64(1) << 40}))},
        {"fraction in an integer", answer(intField, one(QCborArray{1.5}))},
        {"unknown type", answer(one(QCborArray{"id", "money", 0, false}), {})},
        {"rows before fields", QCborValue(QCborMap{{QLatin1String("rows"), one(QCborArray{1})},
                                                   {QLatin1String("fields"), intField}})
                                   .toCbor()},
        {"row not an array", answer(intField, {5})},
        {"null in place of a row", answer(intField, QCborArray{nullptr})},
        {"fields twice",
         QByteArray::fromHex("a3") + QCborValue(QLatin1String("fields")).toCbor() +
             QCborValue(intField).toCbor() + QCborValue(QLatin1String("fields")).toCbor() +
             QCborValue(intField).toCbor() + QCborValue(QLatin1String("rows")).toCbor() +
             QCborValue(one(QCborArray{1})).toCbor()},
    };
    for (const Case &c : cases) {
        RowLayout layout;
        // Each case gets a fresh layout and decoder with an identity mapping, so only the answer
        // itself can cause the error.
        RowDecoder decoder([&](const QList<FieldDef> &f) {
            layout = RowLayout(f);
            QList<int> cols;
            for (int i = 0; i < f.size(); ++i)
                cols.append(i);
            return DecodeTarget{&layout, cols};
        });
        std::vector<QByteArray> rows;
        EXPECT_THROW(decoder.decode(c.cbor, &rows), DataSetError) << c.name;
    }
}
