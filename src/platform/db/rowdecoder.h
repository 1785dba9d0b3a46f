#pragma once

#include "platform/db/fielddef.h"
#include "platform/db/rowarena.h"
#include "platform/db/rowlayout.h"
#include "platform/net/datasetreader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCborMap>
#include <QCborValue>

#include <functional>
#include <optional>
#include <vector>

namespace Db {

// Where each column of an answer goes: the dataset field index, or -1 to skip the column.
using ColumnMap = QList<int>;

struct DecodeTarget
{
    const RowLayout *layout = nullptr;
    ColumnMap columns;
};

// Decodes a dataset answer ({fields: [[name, type, size, key]...], rows: [[...]...], ...}) with
// Net::readDataset straight from its CBOR bytes into compact rows, one value at a time: no
// QVariant or QCborValue per value. `prepare` sees the answer's field list and returns the layout
// to build into with the column map (the dataset may define its fields from the answer then).
// Keys other than fields and rows are returned as values. Throws DataSetError on malformed data
// or a value that does not fit its field.
class RowDecoder : private Net::RowSink
{
public:
    using Prepare = std::function<DecodeTarget(const QList<FieldDef> &answerFields)>;

    explicit RowDecoder(Prepare prepare = {});

    // `fallback` is given for the answer to an apply: it is used when rows come without a field
    // list, and a null in place of a row (a deleted one) gives an empty row. With `arena` the rows
    // are kept there (see RowArena), else each in a buffer of its own.
    QCborMap decode(QByteArrayView cbor, std::vector<QByteArray> *rows,
                    const DecodeTarget &fallback = {}, RowArena *arena = nullptr);

    // An answer that comes in parts: start(), then feed() each part and the last message as they
    // arrive. The field list comes once, in the first message that has rows; each feed returns
    // that message's other keys.
    void start(std::vector<QByteArray> *rows, const DecodeTarget &fallback = {},
               RowArena *arena = nullptr);
    QCborMap feed(QByteArrayView cbor);

    // One row given as a value (a provider broadcast's), its values in the order of
    // `target.columns`. The number of values must match.
    QByteArray decodeRow(const QCborValue &values, const DecodeTarget &target);

private:
    void setFields(const Net::FieldDefs &fields) override;
    std::optional<qsizetype> columnsWithoutFields() const override;
    void expectRows(quint64 count) override;
    void beginRow() override;
    void nullRow() override;
    void nullValue() override;
    void integerValue(qint64 value) override;
    void floatValue(double value) override;
    void booleanValue(bool value) override;
    void textValue(QString &&value) override;
    void textUtf8Value(QByteArrayView utf8) override;
    void bytesValue(QByteArray &&value) override;
    void bytesData(QByteArrayView bytes) override;
    void dateTimeValue(double days) override;
    void endRow() override;

    void setTarget(const DecodeTarget &target);
    // The field the next value goes to (-1: skipped), advancing to the value after it.
    int nextField();
    void setNumber(int field, double value, bool isInteger, qint64 integer);
    void setText(int field, QStringView text);

    Prepare m_prepare;
    DecodeTarget m_target;
    std::optional<RowBuilder> m_builder;
    std::vector<QByteArray> *m_rows = nullptr;
    RowArena *m_arena = nullptr;
    bool m_hasFields = false;
    qsizetype m_column = 0;
    bool m_deletedRows = false; // a null in place of a row is taken (the answer to an apply)
};

// The dataset's view of a field list that arrived as a value; throws DataSetError when malformed.
QList<FieldDef> fieldDefsFromCbor(const QCborValue &fields);

} // namespace Db
