#pragma once

#include "platform/db/fielddef.h"
#include "platform/db/rowlayout.h"

#include <QByteArray>
#include <QCborMap>
#include <QCborValue>

#include <functional>
#include <vector>

namespace Db {

// Where each column of an answer goes: the dataset field index, or -1 to skip the column.
using ColumnMap = QList<int>;

struct DecodeTarget
{
    const RowLayout *layout = nullptr;
    ColumnMap columns;
};

// Decodes a dataset answer ({fields: [[name, type, size, key]...], rows: [[...]...], ...}) straight
// from its CBOR bytes into compact rows, one value at a time: no QVariant or QCborValue per value.
// `prepare` sees the answer's field list and returns the layout to build into with the column map
// (the dataset may define its fields from the answer then). Keys other than fields and
// rows are returned as values. Throws DataSetError on malformed data or a value that does not fit.
class RowDecoder
{
public:
    using Prepare = std::function<DecodeTarget(const QList<FieldDef> &answerFields)>;

    explicit RowDecoder(Prepare prepare);

    // `fallback` is used when rows come without a field list (the answer to an apply).
    QCborMap decode(const QByteArray &cbor, std::vector<QByteArray> *rows,
                    const DecodeTarget &fallback = {});

    // The same conversion for one value held as a QCborValue (broadcast rows are small).
    static void setCell(RowBuilder &builder, const RowLayout &layout, int field,
                        const QCborValue &value);

private:
    Prepare m_prepare;
};

// Parses one field list entry [name, type, size, key]; throws DataSetError when malformed.
FieldDef fieldDefFromCbor(const QCborValue &entry);
QList<FieldDef> fieldDefsFromCbor(const QCborArray &array);

} // namespace Db
