/*
 * Converts loose values into typed row cells and runs the edit cycle. edit() or append() copies
 * the current row, or an empty row, into m_editBuffer. writeField() converts each value into that
 * buffer through setConverted(). post() stores the buffer as an inserted or modified row, keeping
 * the first-read copy of a modified row in m_originals; cancel() drops the buffer. Deletions keep
 * the row as read, and cancelUpdates() restores everything as read. m_view holds indexes into
 * m_rows. insertRow, removeRowAt, rowLeftView and replaceRowData keep it in step, emitting the
 * model signals around each change unless m_disableCount is nonzero.
 */
#include "platform/db/clientdataset.h"

#include "platform/db/dataseterror.h"

#include <cmath>
#include <limits>

namespace Db {

namespace {

// Never returns, so every conversion path that fails ends in a DataSetError naming both the value
// and the field.
[[noreturn]] void badValue(const QVariant &value, const FieldDef &def)
{
    throw DataSetError(
        QStringLiteral("'%1' is not a valid value for field '%2'").arg(value.toString(), def.name));
}

bool isDateTimeVariant(const QVariant &v)
{
    return v.userType() == qMetaTypeId<Rtl::DateTime>();
}

double toNumber(const QVariant &v, const FieldDef &def)
{
    if (isDateTimeVariant(v))
        return v.value<Rtl::DateTime>().days;
    if (v.userType() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (v.userType() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            badValue(v, def);
        return d;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        badValue(v, def);
    return d;
}

} // namespace

void setConverted(RowBuilder &b, const FieldDef &def, int field, const QVariant &value)
{
    // A null variant stores null whatever the field type, before any conversion is tried.
    if (value.isNull()) {
        b.setNull(field);
        return;
    }
    switch (def.type) {
    case FieldType::Integer:
    case FieldType::AutoInc: {
        qint64 n = 0;
        // Integer variants are taken as they are. Any other kind goes through toNumber and must be
        // whole and finite: 3.0 gives 3, while 3.5 or NaN throws.
        if (value.userType() == QMetaType::LongLong || value.userType() == QMetaType::Int ||
            value.userType() == QMetaType::UInt || value.userType() == QMetaType::ULongLong) {
            n = value.toLongLong();
        } else {
            const double d = toNumber(value, def);
            // The 1e12 bound keeps the later qint64 cast within range before the 32-bit check
            // runs.
            if (d != std::trunc(d) || !std::isfinite(d) || std::fabs(d) > 1e12)
                badValue(value, def);
            n = qint64(d);
        }
        // Every path ends with a 32-bit range check, so 3000000000 throws even when it arrives as
        // a LongLong.
        if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            badValue(value, def);
        b.setInteger(field, qint32(n));
        break;
    }
    case FieldType::Float:
        b.setReal(field, toNumber(value, def));
        break;
    case FieldType::DateTime:
        // Strings are tried as a date-time first and then as a date alone. Other kinds go through
        // toNumber, so a DateTime or a plain number is stored as a day count.
        if (value.userType() == QMetaType::QString) {
            auto dt = Rtl::parseDateTime(value.toString());
            if (!dt)
                dt = Rtl::parseDate(value.toString());
            if (!dt)
                badValue(value, def);
            b.setReal(field, dt->days);
        } else {
            b.setReal(field, toNumber(value, def));
        }
        break;
    case FieldType::Boolean:
        // A string must read "true" or "false", ignoring case and surrounding blanks, so the
        // string "1" throws. Non-string values are true when their number is nonzero.
        if (value.userType() == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                b.setBoolean(field, true);
            else if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                b.setBoolean(field, false);
            else
                badValue(value, def);
        } else {
            b.setBoolean(field, toNumber(value, def) != 0);
        }
        break;
    case FieldType::String:
    case FieldType::Memo: {
        // DateTime and Bool values take the text form Field::textOf gives for those types, and
        // doubles are written with 15 significant digits.
        QString text =
            isDateTimeVariant(value)                ? Field::textOf(FieldType::DateTime, value)
            : value.userType() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 15)
            : value.userType() == QMetaType::Bool   ? Field::textOf(FieldType::Boolean, value)
                                                    : value.toString();
        // Only String fields with a positive size are cut, counted in characters before UTF-8
        // encoding; Memo text is never cut.
        if (def.type == FieldType::String && def.size > 0 && text.size() > def.size)
            text.truncate(def.size);
        b.setBytes(field, text.toUtf8());
        break;
    }
    case FieldType::Blob:
        b.setBytes(field, value.toByteArray());
        break;
    }
}

void ClientDataSet::writeField(int field, const QVariant &value)
{
    // Lookup fields are refused because they hold no stored cell in the row. The value is written
    // into a copy of the edit buffer through RowBuilder, and that copy then replaces the buffer.
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw DataSetError(QStringLiteral("Dataset not in edit or insert mode"));
    const FieldDef &def = m_fields.at(field);
    if (def.isLookup())
        throw DataSetError(QStringLiteral("Field '%1' cannot be modified").arg(def.name));
    RowBuilder b(m_layout);
    b.load(m_editBuffer);
    setConverted(b, def, field, value);
    m_editBuffer = b.take();
    m_modified = true;
    // rowChanged fires only in Edit mode, because a row being inserted has no place in the view
    // until post().
    if (m_state == DataSetState::Edit && m_disableCount == 0)
        emit rowChanged(m_cur);
}

void ClientDataSet::append()
{
    // checkBrowseMode() first posts or drops any edit in progress. The new buffer is the layout's
    // empty row, and it joins m_rows only when post() runs.
    requireActive();
    if (m_readOnly)
        throw DataSetError(QStringLiteral("Cannot modify a read-only dataset"));
    checkBrowseMode();
    m_editBuffer = m_layout.emptyRow();
    m_modified = false;
    setState(DataSetState::Insert);
}

void ClientDataSet::edit()
{
    requireActive();
    // Calling edit() while already editing or inserting does nothing and keeps the buffer as it
    // stands.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    if (m_readOnly)
        throw DataSetError(QStringLiteral("Cannot modify a read-only dataset"));
    const QByteArray *row = rowAt(m_cur);
    if (!row)
        throw DataSetError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    m_editBuffer = *row;
    m_modified = false;
    setState(DataSetState::Edit);
}

void ClientDataSet::editAsRead()
{
    // Marking the buffer modified makes a later checkBrowseMode() post the row rather than cancel
    // it, even if no field was written.
    edit();
    m_modified = true;
}

void ClientDataSet::post()
{
    // The state becomes Browse and the buffer is cleared before insertRow or replaceRowData runs,
    // so the signals those emit come with no edit pending. Outside Edit and Insert, post() does
    // nothing.
    if (m_state == DataSetState::Insert) {
        Row row;
        row.data = m_editBuffer;
        // Each new row gets the next bookmark from m_nextId; bookmarks are not reused.
        row.id = m_nextId++;
        row.status = Status::Inserted;
        m_editBuffer.clear();
        m_modified = false;
        setState(DataSetState::Browse);
        insertRow(std::move(row));
    } else if (m_state == DataSetState::Edit) {
        const int index = m_view[size_t(m_cur)];
        Row &row = m_rows[size_t(index)];
        // The original is saved only on the first change, so m_originals keeps the row as read
        // even after several posts.
        if (row.status == Status::Unmodified) {
            m_originals.insert(row.id, row.data);
            row.status = Status::Modified;
        }
        // The buffer is copied out before it is cleared, because replaceRowData takes a reference.
        const QByteArray data = m_editBuffer;
        m_editBuffer.clear();
        m_modified = false;
        setState(DataSetState::Browse);
        replaceRowData(index, data);
    }
}

void ClientDataSet::cancel()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    // A cancelled edit emits rowChanged so views stop showing the buffer's values. A cancelled
    // insert has no row in view to refresh.
    const bool wasEdit = m_state == DataSetState::Edit;
    m_editBuffer.clear();
    m_modified = false;
    setState(DataSetState::Browse);
    if (wasEdit && m_disableCount == 0)
        emit rowChanged(m_cur);
    // What waited for the edit; a row with a change pending waits on for the apply.
    if (wasEdit && m_cur >= 0) {
        const Row &row = m_rows[size_t(m_view[size_t(m_cur)])];
        if (row.status == Status::Unmodified)
            releaseHeld(row.id);
    }
}

void ClientDataSet::checkBrowseMode()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    // A buffer that is not modified is dropped, so an append() with no writes leaves no row.
    if (m_modified)
        post();
    else
        cancel();
}

void ClientDataSet::deleteRecord()
{
    requireActive();
    if (m_readOnly)
        throw DataSetError(QStringLiteral("Cannot modify a read-only dataset"));
    // Deleting the row being inserted only discards it; nothing is recorded for the server.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    // The edit goes, but not what waited for it: the deletion is sent with the row as it was read,
    // so that the server still sees a change made meanwhile.
    if (m_state == DataSetState::Edit) {
        m_editBuffer.clear();
        m_modified = false;
        setState(DataSetState::Browse);
        if (m_disableCount == 0)
            emit rowChanged(m_cur);
    }
    if (m_cur < 0)
        throw DataSetError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    const int index = m_view[size_t(m_cur)];
    const Row &row = m_rows[size_t(index)];
    // An inserted row is removed without a trace, since the server never held it. For a modified
    // row the original is taken out of m_originals, so the deletion carries the values as read.
    if (row.status != Status::Inserted) {
        Deleted d;
        d.id = row.id;
        d.original = row.status == Status::Modified ? m_originals.take(row.id) : row.data;
        m_deleted.push_back(d);
    }
    removeRowAt(index);
}

int ClientDataSet::pendingUpdateCount() const
{
    // Each deleted row and each inserted or modified row counts once.
    int n = int(m_deleted.size());
    for (const Row &r : m_rows)
        n += r.status != Status::Unmodified ? 1 : 0;
    return n;
}

void ClientDataSet::cancelUpdates()
{
    // The current row is remembered by bookmark so rebuildView can return to it after m_rows is
    // rebuilt.
    cancel();
    const Bookmark keep = bookmark();
    std::vector<Row> rows;
    rows.reserve(m_rows.size() + m_deleted.size());
    // Inserted rows are dropped. Modified rows get their original data back, keeping the current
    // data if no original is stored. Deleted rows are appended after all the others.
    for (Row &r : m_rows) {
        if (r.status == Status::Inserted)
            continue;
        if (r.status == Status::Modified)
            r.data = m_originals.value(r.id, r.data);
        r.status = Status::Unmodified;
        rows.push_back(std::move(r));
    }
    for (const Deleted &d : m_deleted)
        rows.push_back(Row{d.original, d.id, Status::Unmodified});
    m_rows = std::move(rows);
    m_deleted.clear();
    m_originals.clear();
    if (isActive())
        rebuildView(keep);
    // The keys are copied first because releaseHeld erases entries from m_held. Every held
    // broadcast is then merged into the rows as read.
    const QList<Bookmark> held = m_held.keys();
    for (Bookmark id : held)
        releaseHeld(id);
}

// --- Keeping the view in step with single rows

void ClientDataSet::insertRow(Row row)
{
    // The row always goes at the end of m_rows. If it passes the filter it is also appended to the
    // view and made current; otherwise it is stored but hidden, and the current position stays.
    m_rows.push_back(std::move(row));
    const int index = int(m_rows.size()) - 1;
    if (!passesFilter(m_rows.back().data))
        return;
    const int pos = int(m_view.size());
    if (m_disableCount == 0)
        emit rowAboutToBeInserted(pos);
    m_view.push_back(index);
    if (m_disableCount == 0)
        emit rowInserted(pos);
    setCurrent(pos);
    m_bof = m_eof = false;
}

void ClientDataSet::removeRowAt(int rowIndex)
{
    const int pos = viewPositionOfRow(rowIndex);
    if (pos >= 0 && m_disableCount == 0)
        emit rowAboutToBeRemoved(pos);
    // Erasing from m_rows shifts later row indexes down by one, so view entries above rowIndex are
    // decremented. For example, with view [0,2,3] and row 2 removed, the view becomes [0,2].
    m_rows.erase(m_rows.begin() + rowIndex);
    if (pos >= 0)
        m_view.erase(m_view.begin() + pos);
    for (int &v : m_view) {
        if (v > rowIndex)
            --v;
    }
    if (pos >= 0)
        rowLeftView(pos);
}

void ClientDataSet::rowLeftView(int pos)
{
    if (m_disableCount == 0)
        emit rowRemoved(pos);
    const int count = int(m_view.size());
    int cur = m_cur;
    // The current position steps back when the removed row was before it, or when it now lies past
    // the end. With 3 rows, current 2, and position 2 removed, current becomes 1.
    if (pos < cur || cur >= count)
        --cur;
    // Without this, removing the current row at a position that keeps its number, such as 1 of 3,
    // would not notify anyone of the new row under it.
    m_cur = -2; // force the notification: the row under the position changed
    setCurrent(count == 0 ? -1 : std::max(cur, 0));
    if (count == 0)
        m_bof = m_eof = true;
}

void ClientDataSet::replaceRowData(int rowIndex, const QByteArray &data)
{
    m_rows[size_t(rowIndex)].data = data;
    const int pos = viewPositionOfRow(rowIndex);
    const bool passes = passesFilter(data);
    // A row that stays visible is only refreshed. One that fails the filter now leaves the view. A
    // hidden row that now passes is put back in row order.
    if (pos >= 0 && passes) {
        if (m_disableCount == 0)
            emit rowChanged(pos);
    } else if (pos >= 0) {
        if (m_disableCount == 0)
            emit rowAboutToBeRemoved(pos);
        m_view.erase(m_view.begin() + pos);
        rowLeftView(pos);
    } else if (passes) {
        // Finding the slot with lower_bound relies on m_view holding row indexes in ascending
        // order.
        const auto it = std::lower_bound(m_view.begin(), m_view.end(), rowIndex);
        const int newPos = int(it - m_view.begin());
        if (m_disableCount == 0)
            emit rowAboutToBeInserted(newPos);
        m_view.insert(m_view.begin() + newPos, rowIndex);
        if (m_disableCount == 0)
            emit rowInserted(newPos);
        // When the new entry lands at or before the current position, the current position moves
        // up so it stays on the same row; an empty selection moves to the new row.
        if (m_cur >= newPos)
            setCurrent(m_cur + 1);
        else if (m_cur < 0)
            setCurrent(newPos);
    }
}

} // namespace Db
