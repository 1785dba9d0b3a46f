/*
 * Describes each row as null bits, fixed slots and a variable area, and reads values back from it;
 * RowBuilder writes the same format into one growing buffer. Slot offsets are fixed once, in field
 * order, when the layout is built. A text or blob is appended at the buffer's end behind a 4-byte
 * length, and its slot holds that block's offset. Replacing or nulling such a value leaves its old
 * block unused and flags the buffer, which is compacted when the row is viewed or taken.
 */
#include "platform/db/rowlayout.h"

#include <cstring>

namespace Db {

namespace {

// Slot widths: 4 for integers and for the offset of a variable block, 8 for doubles, 1 for a
// Boolean.
int slotSize(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
    case FieldType::AutoInc:
        return 4;
    case FieldType::Float:
    case FieldType::DateTime:
        return 8;
    case FieldType::Boolean:
        return 1;
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Blob:
        return 4;
    }
    return 4;
}

template<typename T>
T readAt(const QByteArray &row, int offset)
{
    T value;
    std::memcpy(&value, row.constData() + offset, sizeof(T));
    return value;
}

template<typename T>
void writeAt(QByteArray &buf, int offset, T value)
{
    std::memcpy(buf.data() + offset, &value, sizeof(T));
}

} // namespace

RowLayout::RowLayout(const QList<FieldDef> &fields)
{
    int stored = 0;
    for (const FieldDef &f : fields)
        stored += f.isLookup() ? 0 : 1;
    // One null bit per field, lookup fields included: 10 fields take 2 bytes, and field f's bit is
    // bit f%8 of byte f/8.
    m_nullBytes = (fields.size() + 7) / 8;
    int offset = m_nullBytes;
    m_slots.reserve(fields.size());
    for (const FieldDef &f : fields) {
        Slot s;
        s.type = f.type;
        if (!f.isLookup()) {
            // Slots follow the null bytes in field order. Integer, String and Float after 1 null
            // byte sit at 1, 5 and 9, giving a fixed size of 17.
            s.offset = offset;
            offset += slotSize(f.type);
        }
        m_slots.append(s);
    }
    m_fixedSize = offset;
}

QByteArray RowLayout::emptyRow() const
{
    // All null bits are set and the slots zeroed; there is no variable area yet.
    QByteArray row(m_fixedSize, '\0');
    for (int f = 0; f < fieldCount(); ++f)
        row[f / 8] = char(row[f / 8] | (1 << (f % 8)));
    return row;
}

bool RowLayout::isNull(const QByteArray &row, int field) const
{
    // A lookup field has no slot and reads as null in every row.
    if (m_slots[field].offset < 0)
        return true;
    return (quint8(row.constData()[field / 8]) >> (field % 8)) & 1;
}

qint32 RowLayout::integer(const QByteArray &row, int field) const
{
    return isNull(row, field) ? 0 : readAt<qint32>(row, m_slots[field].offset);
}

double RowLayout::real(const QByteArray &row, int field) const
{
    return isNull(row, field) ? 0.0 : readAt<double>(row, m_slots[field].offset);
}

bool RowLayout::boolean(const QByteArray &row, int field) const
{
    return isNull(row, field) ? false : row.constData()[m_slots[field].offset] != 0;
}

QByteArrayView RowLayout::bytes(const QByteArray &row, int field) const
{
    if (isNull(row, field))
        return {};
    // The slot holds the block's offset, and the block starts with its 4-byte length, so the view
    // covers the bytes after that length.
    const quint32 at = readAt<quint32>(row, m_slots[field].offset);
    const quint32 size = readAt<quint32>(row, int(at));
    return QByteArrayView(row.constData() + at + 4, qsizetype(size));
}

QString RowLayout::text(const QByteArray &row, int field) const
{
    const QByteArrayView b = bytes(row, field);
    return QString::fromUtf8(b.data(), b.size());
}

bool RowLayout::sameValue(const QByteArray &a, const QByteArray &b, int field) const
{
    const bool na = isNull(a, field);
    if (na != isNull(b, field))
        return false;
    if (na)
        return true;
    // Only pairs that are both non-null reach the switch; texts and blobs compare byte for byte,
    // doubles with ==.
    switch (m_slots[field].type) {
    case FieldType::Integer:
    case FieldType::AutoInc:
        return integer(a, field) == integer(b, field);
    case FieldType::Float:
    case FieldType::DateTime:
        return real(a, field) == real(b, field);
    case FieldType::Boolean:
        return boolean(a, field) == boolean(b, field);
    default:
        return bytes(a, field) == bytes(b, field);
    }
}

RowBuilder::RowBuilder(const RowLayout &layout)
    : m_layout(layout)
    , m_empty(layout.emptyRow())
{
    reset();
}

void RowBuilder::reset()
{
    // The buffer is kept: a builder that decodes many rows allocates once.
    m_buf.resize(m_empty.size());
    std::memcpy(m_buf.data(), m_empty.constData(), size_t(m_empty.size()));
    m_openField = -1;
    m_garbage = false;
}

void RowBuilder::load(const QByteArray &row)
{
    m_buf = row;
    // Gives the builder its own copy, so its writes never reach the loaded row or other copies
    // that share its bytes.
    m_buf.detach();
    m_openField = -1;
    m_garbage = false;
}

void RowBuilder::clearNull(int field)
{
    char *bits = m_buf.data();
    bits[field / 8] = char(bits[field / 8] & ~(1 << (field % 8)));
}

void RowBuilder::setNull(int field)
{
    if (!m_layout.isStored(field))
        return;
    // Nulling a field whose block is live leaves that block unreferenced, so compaction is
    // flagged.
    if (isVariableType(m_layout.type(field)) && !m_layout.isNull(m_buf, field))
        m_garbage = true;
    char *bits = m_buf.data();
    bits[field / 8] = char(bits[field / 8] | (1 << (field % 8)));
}

void RowBuilder::setInteger(int field, qint32 value)
{
    if (!m_layout.isStored(field))
        return;
    writeAt(m_buf, m_layout.m_slots[field].offset, value);
    clearNull(field);
}

void RowBuilder::setReal(int field, double value)
{
    if (!m_layout.isStored(field))
        return;
    writeAt(m_buf, m_layout.m_slots[field].offset, value);
    clearNull(field);
}

void RowBuilder::setBoolean(int field, bool value)
{
    if (!m_layout.isStored(field))
        return;
    m_buf.data()[m_layout.m_slots[field].offset] = value ? 1 : 0;
    clearNull(field);
}

void RowBuilder::setOffset(int field, quint32 offset)
{
    // A field that already holds a block is being replaced, and its old block becomes garbage.
    if (!m_layout.isNull(m_buf, field))
        m_garbage = true;
    writeAt(m_buf, m_layout.m_slots[field].offset, offset);
    clearNull(field);
}

void RowBuilder::setBytes(int field, QByteArrayView bytes)
{
    beginVariable(field);
    appendChunk(bytes.data(), bytes.size());
    endVariable();
}

void RowBuilder::beginVariable(int field)
{
    m_openField = field;
    m_openStart = m_buf.size();
    // A 4-byte length placeholder is reserved now and filled in by endVariable once all chunks are
    // in.
    m_buf.append(4, '\0');
}

void RowBuilder::appendChunk(const char *data, qsizetype size)
{
    if (size > 0)
        m_buf.append(data, size);
}

char *RowBuilder::appendSpace(qsizetype size)
{
    const qsizetype at = m_buf.size();
    m_buf.resize(at + size);
    return m_buf.data() + at;
}

void RowBuilder::trimChunk(qsizetype unused)
{
    m_buf.chop(unused);
}

void RowBuilder::endVariable()
{
    const int field = m_openField;
    m_openField = -1;
    // A skipped (-1) or unstored field drops everything appended since beginVariable, leaving the
    // buffer as it was.
    if (field < 0 || !m_layout.isStored(field)) {
        m_buf.truncate(m_openStart);
        return;
    }
    // The length counts the bytes after the prefix: a 3-byte text whose block starts at 20 ends at
    // 27 and records 3.
    writeAt(m_buf, int(m_openStart), quint32(m_buf.size() - m_openStart - 4));
    setOffset(field, quint32(m_openStart));
}

QByteArray RowBuilder::take()
{
    return view().toByteArray();
}

QByteArrayView RowBuilder::view()
{
    // take() goes through view(), so both return the compacted row.
    if (m_garbage)
        compact();
    return m_buf;
}

void RowBuilder::compact()
{
    // Copy only the blocks still referenced.
    const QByteArray old = m_buf;
    // The fixed part is copied as is. Each live block is then appended again and its slot
    // re-pointed, so blocks come out in field order with no unused bytes between them.
    m_buf = QByteArray(old.constData(), m_layout.fixedSize());
    m_garbage = false;
    for (int f = 0; f < m_layout.fieldCount(); ++f) {
        if (!m_layout.isStored(f) || !isVariableType(m_layout.type(f)) || m_layout.isNull(old, f))
            continue;
        const QByteArrayView b = m_layout.bytes(old, f);
        const quint32 at = quint32(m_buf.size());
        m_buf.append(4, '\0');
        writeAt(m_buf, int(at), quint32(b.size()));
        m_buf.append(b.data(), b.size());
        writeAt(m_buf, m_layout.m_slots[f].offset, at);
    }
}

} // namespace Db
