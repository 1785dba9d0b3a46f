#pragma once

#include "platform/db/fielddef.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace Db {

// Where each stored field of a row lives inside one compact byte buffer. A row is
// [null bits][fixed slots][variable area]: integers take 4 bytes, floats and date-times 8, Booleans
// 1, and texts and blobs a 4-byte offset to a length-prefixed UTF-8 (or raw) block in the variable
// area. The buffer is a QByteArray so that untouched copies (the original of a changed row) share
// it.
class RowLayout
{
public:
    RowLayout() = default;
    explicit RowLayout(const QList<FieldDef> &fields); // lookup fields get no slot

    int fieldCount() const { return int(m_slots.size()); }
    bool isStored(int field) const { return m_slots[field].offset >= 0; }
    FieldType type(int field) const { return m_slots[field].type; }
    int fixedSize() const { return m_fixedSize; }

    QByteArray emptyRow() const; // every field null

    bool isNull(const QByteArray &row, int field) const;
    qint32 integer(const QByteArray &row, int field) const;       // Integer, AutoInc
    double real(const QByteArray &row, int field) const;          // Float, DateTime
    bool boolean(const QByteArray &row, int field) const;         // Boolean
    QByteArrayView bytes(const QByteArray &row, int field) const; // String, Memo (UTF-8), Blob
    QString text(const QByteArray &row, int field) const;         // String, Memo

    // Field-wise equality of two rows (null equals null).
    bool sameValue(const QByteArray &a, const QByteArray &b, int field) const;

private:
    friend class RowBuilder;
    struct Slot
    {
        FieldType type = FieldType::String;
        int offset = -1; // inside the row; -1: not stored (lookup field)
    };
    QList<Slot> m_slots;
    int m_nullBytes = 0;
    int m_fixedSize = 0;
};

// Builds or rewrites one row. Values are written straight into the buffer; a text or blob may
// arrive in chunks (beginVariable, appendChunk..., endVariable) as a CBOR reader delivers it.
class RowBuilder
{
public:
    explicit RowBuilder(const RowLayout &layout);

    void reset();                     // every field null
    void load(const QByteArray &row); // start from an existing row

    void setNull(int field);
    void setInteger(int field, qint32 value);
    void setReal(int field, double value);
    void setBoolean(int field, bool value);
    void setBytes(int field, QByteArrayView bytes); // replaces any earlier block of the field

    void beginVariable(int field);
    void appendChunk(const char *data, qsizetype size);
    char *appendSpace(qsizetype size); // room for a chunk read in place; shrink with trimChunk
    void trimChunk(qsizetype unused);
    void endVariable();

    // The row, compacted when a variable field was written twice, in a buffer of exactly its size.
    QByteArray take();
    // The same row without a buffer of its own: valid until the builder changes.
    QByteArrayView view();

private:
    void clearNull(int field);
    void setOffset(int field, quint32 offset);

    void compact();

    const RowLayout &m_layout;
    const QByteArray m_empty; // the layout's empty row, copied at each reset
    QByteArray m_buf;
    int m_openField = -1;
    qsizetype m_openStart = 0;
    bool m_garbage = false; // a variable block was replaced and lies unused
};

} // namespace Db
