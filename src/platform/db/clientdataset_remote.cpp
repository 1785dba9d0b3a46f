/*
 * Exchanges rows with the server through m_link. It builds open requests for provider, procedure
 * and SQL datasets and decodes each answer into a fresh arena and field list. It sends the cached
 * changes as one apply request and takes the server's values back, and it refetches single rows
 * and blobs. Provider broadcasts are merged into the rows held, but broadcasts for a row with a
 * pending change or a modified edit wait in m_held until releaseHeld runs. m_answeredAt records,
 * per key text, when an apply answer arrived, so broadcasts that arrived earlier are skipped.
 */
#include "platform/db/clientdataset.h"

#include "platform/db/dataseterror.h"
#include "platform/db/rowdecoder.h"
#include "platform/db/serverlink.h"
#include "platform/net/errors.h"
#include "platform/net/messages.h"
#include "platform/net/values.h"
#include "platform/rtl/text.h"

#include <QCborArray>

#include <algorithm>

namespace Db {

namespace Key = Net::Key;
namespace Msg = Net::Msg;
namespace Op = Net::Op;

namespace {

// Maps each row operation to the op string the server expects in apply requests.
QString wireOp(RowOp op)
{
    switch (op) {
    case RowOp::Insert:
        return Op::Insert;
    case RowOp::Update:
        return Op::Update;
    case RowOp::Delete:
        return Op::Delete;
    }
    return {};
}

} // namespace

// A handler's failure must not break the processing of the other rows, nor report a stored apply
// as failed: it is caught here and reported.
template<typename Emit>
void ClientDataSet::runHandler(Emit emitSignal)
{
    try {
        emitSignal();
    } catch (const std::exception &e) {
        emit handlerFailed(QString::fromUtf8(e.what()));
    } catch (...) {
        emit handlerFailed(QStringLiteral("Unknown failure"));
    }
}

// Writes one value into a row, converting from any of the kinds Field::value() gives.
void setConverted(RowBuilder &b, const FieldDef &def, int field, const QVariant &value);

QByteArray ClientDataSet::requestBytes(const QCborMap &message) const
{
    // Every plain request fails with a DataSetError when no server link is set.
    if (!m_link)
        throw DataSetError(QStringLiteral("Dataset %1 has no connection").arg(objectName()));
    return m_link->request(message);
}

QCborMap ClientDataSet::openRequest() const
{
    QCborMap m;
    switch (m_kind) {
    case Kind::Provider:
        // The provider filter is sent only once the dataset is registered for broadcasts. SQL text
        // is optional for a provider, but a Query dataset refuses text that is blank after
        // trimming.
        if (m_provider.isEmpty())
            throw DataSetError(QStringLiteral("Dataset %1 has no provider").arg(objectName()));
        m.insert(Key::Type, Msg::Open);
        m.insert(Key::Provider, m_provider);
        m.insert(Key::Params, m_params.toCbor());
        if (!m_sql.isEmpty())
            m.insert(Key::Sql, m_sql);
        if (m_broadcasts)
            m.insert(Key::Filter, m_providerFilter);
        break;
    case Kind::Procedure:
        if (m_procedure.isEmpty())
            throw DataSetError(QStringLiteral("Dataset %1 has no procedure").arg(objectName()));
        m.insert(Key::Type, Msg::Exec);
        m.insert(Key::Procedure, m_procedure);
        m.insert(Key::Params, m_params.toCbor());
        break;
    case Kind::Query:
        if (m_sql.trimmed().isEmpty())
            throw DataSetError(QStringLiteral("Dataset %1 has no SQL text").arg(objectName()));
        m.insert(Key::Type, Msg::Sql);
        m.insert(Key::Sql, m_sql);
        m.insert(Key::Params, m_params.toCbor());
        break;
    }
    return m;
}

// Asks the server for the rows (and a procedure's output parameters) and puts them in place of
// the rows held; the view and the current row are the caller's.
void ClientDataSet::fetchRows()
{
    // The answer is decoded into a new arena, and loadAnswer throws before m_rows is touched, so a
    // failed fetch leaves the old rows in place. Bookmarks continue from m_nextId, so refetched
    // rows never reuse an earlier row's bookmark.
    auto arena = std::make_unique<RowArena>();
    std::vector<QByteArray> rows;
    QCborMap rest;
    loadAnswer(openRequest(), &rows, arena.get(), &rest);
    if (m_kind == Kind::Procedure)
        readOutputs(rest);
    m_rows.clear();
    m_rows.reserve(rows.size());
    for (QByteArray &data : rows)
        m_rows.push_back(Row{std::move(data), m_nextId++, Status::Unmodified});
    // No row of the old arena is left (pending changes are refused or dropped before a fetch).
    m_arena = std::move(arena);
}

void ClientDataSet::loadAnswer(const QCborMap &request, std::vector<QByteArray> *rows,
                               RowArena *arena, QCborMap *rest)
{
    // Built aside and taken over only when the whole answer decoded.
    QList<FieldDef> fields = m_fields.mid(0, m_declaredCount);
    // With no stored declared fields, the answer's fields are taken whole, with the declared
    // lookup fields appended after them.
    int storedDeclared = 0;
    for (const FieldDef &f : fields)
        storedDeclared += f.isLookup() ? 0 : 1;
    RowLayout layout(fields);
    RowDecoder decoder([&](const QList<FieldDef> &answerFields) {
        DecodeTarget target;
        if (storedDeclared == 0) {
            QList<FieldDef> lookups = fields;
            fields = answerFields;
            fields.append(lookups);
            for (int i = 0; i < answerFields.size(); ++i)
                target.columns.append(i);
        } else {
            // Otherwise each answer column is matched by name, ignoring case, to a declared stored
            // field, and unmatched columns get -1 so they are skipped. For example, declared ID
            // and NAME against an answer of id, name, extra gives columns [0,1,-1]. Every declared
            // stored field must appear, or the open throws.
            QList<bool> found(fields.size(), false);
            for (const FieldDef &af : answerFields) {
                int index = -1;
                for (int i = 0; i < fields.size(); ++i) {
                    if (!fields[i].isLookup() &&
                        fields[i].name.compare(af.name, Qt::CaseInsensitive) == 0) {
                        index = i;
                        break;
                    }
                }
                if (index >= 0) {
                    found[index] = true;
                    // A key flag from the answer adds to the declared one but never clears it.
                    fields[index].key = fields[index].key || af.key;
                }
                target.columns.append(index);
            }
            for (int i = 0; i < fields.size(); ++i) {
                if (!fields[i].isLookup() && !found[i])
                    throw DataSetError(QStringLiteral("Field '%1' not found").arg(fields[i].name));
            }
        }
        // The target points at the local layout, which outlives the decoder; m_layout is replaced
        // only at the end.
        layout = RowLayout(fields);
        target.layout = &layout;
        return target;
    });
    // The parts of a large answer are decoded as they arrive, while the server makes the next.
    if (!m_link)
        throw DataSetError(QStringLiteral("Dataset %1 has no connection").arg(objectName()));
    decoder.start(rows, {}, arena);
    // Non-row entries of every part, such as output parameters, are gathered into rest. A key that
    // appears again replaces the earlier value.
    auto keep = [rest](const QCborMap &keys) {
        for (auto it = keys.constBegin(); it != keys.constEnd(); ++it)
            rest->insert(it.key(), it.value());
    };
    const QByteArray last =
        m_link->requestInParts(request, [&](QByteArrayView part) { keep(decoder.feed(part)); });
    keep(decoder.feed(last));
    FilterExpression filter;
    // The filter is parsed against the new field list before anything is committed, so an unknown
    // field name throws with the dataset unchanged.
    if (!m_filterText.isEmpty() && !fields.isEmpty()) {
        filter = FilterExpression::parse(m_filterText, [&](const QString &name) {
            for (int i = 0; i < fields.size(); ++i) {
                if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                    return std::optional<FilterExpression::FieldInfo>(
                        FilterExpression::FieldInfo{i, fields[i].type});
            }
            return std::optional<FilterExpression::FieldInfo>();
        });
    }
    m_fields = fields;
    m_layout = layout;
    m_filter = filter;
}

void ClientDataSet::readOutputs(const QCborMap &rest)
{
    const QCborMap outputs = rest.value(Key::Outputs).toMap();
    for (auto it = outputs.constBegin(); it != outputs.constEnd(); ++it) {
        Net::Param *p = m_params.find(it.key().toString());
        // Names that match no parameter, and input-only parameters, are skipped.
        if (!p || p->direction() == Net::ParamDirection::In)
            continue;
        try {
            p->setValue(Net::fromCbor(it.value()));
        } catch (const Net::ParamError &) {
            p->clear(); // a value of no parameter type
        }
    }
}

void ClientDataSet::open()
{
    if (isActive())
        return;
    // If fetchRows throws, the dataset stays inactive with its pending state untouched.
    fetchRows();
    m_deleted.clear();
    m_originals.clear();
    m_held.clear();
    m_answeredAt.clear();
    m_cur = -1;
    setState(DataSetState::Browse);
    rebuildView(0);
}

void ClientDataSet::close()
{
    if (!isActive())
        return;
    m_editBuffer.clear();
    m_modified = false;
    m_rows.clear();
    m_view.clear();
    m_deleted.clear();
    m_originals.clear();
    m_held.clear();
    m_answeredAt.clear();
    m_arena.reset();
    m_cur = -1;
    m_bof = m_eof = true;
    // Fields taken from the last answer are dropped back to the declared ones, and the filter is
    // reparsed against those. A parse failure leaves no filter until the next open.
    if (m_fields.size() > m_declaredCount) { // fields of the last answer
        m_fields.resize(m_declaredCount);
        m_layout = RowLayout(m_fields);
        m_filter = FilterExpression();
        if (!m_filterText.isEmpty() && !m_fields.isEmpty()) {
            try {
                m_filter = FilterExpression::parse(m_filterText, resolver());
            } catch (const DataSetError &) {
                // Checked again at the next open, against that answer's fields.
            }
        }
    }
    setState(DataSetState::Inactive);
    notifyReset();
}

void ClientDataSet::refresh()
{
    requireActive();
    // Any edit is posted or dropped first; pending updates must then be applied before the
    // refetch.
    checkBrowseMode();
    if (hasPendingUpdates())
        throw DataSetError(QStringLiteral("Must apply updates before refreshing data"));
    // The current row is found again by its key (or its position without keys).
    const QList<int> keys = keyFieldIndexes();
    QStringList keyNames;
    QVariantList keyValues;
    if (const QByteArray *row = rowAt(m_cur)) {
        for (int k : keys) {
            keyNames.append(m_fields[k].name);
            keyValues.append(readValue(*row, k));
        }
    }
    const int oldPos = m_cur;
    fetchRows();
    // Broadcasts waiting for the old rows are discarded, since the fresh rows already include what
    // the server holds.
    m_held.clear(); // the rows as read now hold what waited
    m_view.clear();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (passesFilter(m_rows[i].data))
            m_view.push_back(int(i));
    }
    int pos = -1;
    // The key names are joined with ';' for findRow, matching the key values gathered in the same
    // order.
    if (!keyNames.isEmpty())
        pos = findRow(keyNames.join(QLatin1Char(';')), keyValues);
    // If the row is not found by key, the old position is used and clamped to the new row count:
    // old position 7 with 5 rows gives 4.
    if (pos < 0)
        pos = oldPos;
    m_cur = m_view.empty() ? -1 : std::clamp(pos, 0, int(m_view.size()) - 1);
    m_bof = m_eof = m_view.empty();
    notifyReset();
}

void ClientDataSet::execute()
{
    if (m_kind != Kind::Procedure)
        throw DataSetError(QStringLiteral("Dataset %1 is no stored procedure").arg(objectName()));
    // Only output parameters are read from the answer map; the rows stay as they are.
    const QByteArray answer = requestBytes(openRequest());
    const QCborValue message = QCborValue::fromCbor(answer);
    if (!message.isMap())
        throw DataSetError(QStringLiteral("The answer is not a map"));
    readOutputs(message.toMap());
}

void ClientDataSet::registerForBroadcasts()
{
    if (m_kind != Kind::Provider || m_provider.isEmpty())
        throw DataSetError(QStringLiteral("Dataset %1 has no provider").arg(objectName()));
    QCborMap m;
    m.insert(Key::Type, Msg::Register);
    m.insert(Key::Provider, m_provider);
    m.insert(Key::Filter, m_providerFilter);
    requestBytes(m);
    // The flag is set only after the request succeeds, and later open requests then carry the
    // provider filter.
    m_broadcasts = true;
}

// --- Cached updates

QCborArray ClientDataSet::storedFieldsCbor() const
{
    // Each stored field is sent as [name, type name, size, key flag]. Lookups are skipped, which
    // matches the column order of rowCbor.
    QCborArray fields;
    for (const FieldDef &f : m_fields) {
        if (f.isLookup())
            continue;
        fields.append(QCborArray{f.name, Net::dataTypeName(f.type), f.size, f.key});
    }
    return fields;
}

QCborArray ClientDataSet::rowCbor(const QByteArray &data) const
{
    QCborArray row;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].isLookup())
            continue;
        // Values follow m_fields order without lookups. Null cells become CBOR null, and day
        // counts are sent as date-time values.
        if (m_layout.isNull(data, i)) {
            row.append(QCborValue(nullptr));
            continue;
        }
        switch (m_fields[i].type) {
        case FieldType::Integer:
        case FieldType::AutoInc:
            row.append(qint64(m_layout.integer(data, i)));
            break;
        case FieldType::Float:
            row.append(m_layout.real(data, i));
            break;
        case FieldType::DateTime:
            row.append(Net::dateTimeValue(Rtl::DateTime::fromDays(m_layout.real(data, i))));
            break;
        case FieldType::Boolean:
            row.append(m_layout.boolean(data, i));
            break;
        case FieldType::String:
        case FieldType::Memo:
            row.append(m_layout.text(data, i));
            break;
        case FieldType::Blob:
            row.append(m_layout.bytes(data, i).toByteArray());
            break;
        }
    }
    return row;
}

void ClientDataSet::applyUpdates()
{
    requireActive();
    checkBrowseMode();
    // An edit in progress is posted or dropped first, so an edit that was never posted is sent
    // with the rest.
    if (!hasPendingUpdates())
        return;
    if (m_kind != Kind::Provider)
        throw DataSetError(QStringLiteral("Dataset %1 has no provider").arg(objectName()));

    // Each entry of order matches the change at the same position in changes, and the server row
    // at that position in the answer. Inserts and updates come in m_rows order, followed by all
    // deletions.
    struct Change
    {
        RowOp op;
        Bookmark id;
    };
    std::vector<Change> order;
    QCborArray changes;
    const QCborValue none(nullptr);
    for (const Row &r : m_rows) {
        if (r.status == Status::Inserted) {
            changes.append(QCborMap{
                {Key::Op, wireOp(RowOp::Insert)}, {Key::Old, none}, {Key::New, rowCbor(r.data)}});
            order.push_back({RowOp::Insert, r.id});
        } else if (r.status == Status::Modified) {
            changes.append(QCborMap{{Key::Op, wireOp(RowOp::Update)},
                                    {Key::Old, rowCbor(m_originals.value(r.id))},
                                    {Key::New, rowCbor(r.data)}});
            order.push_back({RowOp::Update, r.id});
        }
    }
    for (const Deleted &d : m_deleted) {
        changes.append(QCborMap{
            {Key::Op, wireOp(RowOp::Delete)}, {Key::Old, rowCbor(d.original)}, {Key::New, none}});
        order.push_back({RowOp::Delete, d.id});
    }
    QCborMap request;
    request.insert(Key::Type, Msg::Apply);
    request.insert(Key::Provider, m_provider);
    request.insert(Key::Fields, storedFieldsCbor());
    request.insert(Key::Changes, changes);
    // If the request throws, all pending changes, originals and deletions stay as they were.
    const QByteArray answer = requestBytes(request);

    // The rows as the server now holds them, one per change (null for a deletion), in our field
    // order unless the answer brings its own field list.
    DecodeTarget fallback;
    // An answer without its own field list is decoded in stored-field order into m_layout.
    fallback.layout = &m_layout;
    QList<bool> present(m_fields.size(), false);
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!m_fields[i].isLookup()) {
            fallback.columns.append(i);
            present[i] = true;
        }
    }
    RowDecoder decoder([&](const QList<FieldDef> &answerFields) {
        DecodeTarget t;
        t.layout = &m_layout;
        // When the answer brings a field list, only the fields it names are copied back into the
        // rows.
        present.fill(false);
        for (const FieldDef &af : answerFields) {
            int i = fieldIndex(af.name);
            if (i >= 0 && m_fields[i].isLookup())
                i = -1;
            if (i >= 0)
                present[i] = true;
            t.columns.append(i);
        }
        return t;
    });
    std::vector<QByteArray> serverRows;
    decoder.decode(answer, &serverRows, fallback);

    // Committed on the server: take the server's values and forget the pending changes.
    const qint64 answeredAt = m_link ? m_link->lastAnswerArrival() : 0;
    const Bookmark keep = bookmark();
    std::vector<Bookmark> inserted;
    for (size_t k = 0; k < order.size(); ++k) {
        const Change &c = order[k];
        if (c.op == RowOp::Delete) {
            m_held.remove(c.id);
            const auto gone = std::find_if(m_deleted.begin(), m_deleted.end(),
                                           [&](const Deleted &d) { return d.id == c.id; });
            // For a deletion, the key text of the row as read is recorded with the arrival time.
            if (answeredAt > 0 && gone != m_deleted.end())
                m_answeredAt.insert(keyText(gone->original), answeredAt);
            continue;
        }
        // A row that is no longer in m_rows is skipped.
        const int index = rowIndexOf(c.id);
        if (index < 0)
            continue;
        Row &row = m_rows[size_t(index)];
        row.status = Status::Unmodified;
        m_originals.remove(c.id);
        // The server's row is newer than anything that waited for the change, or came before.
        m_held.remove(c.id);
        // An empty or missing server row leaves this client's values in place. Otherwise, for each
        // field the answer names, the server's value is converted into the row and the view is
        // updated.
        if (k < serverRows.size() && !serverRows[k].isEmpty()) {
            RowBuilder b(m_layout);
            b.load(row.data);
            const QByteArray &server = serverRows[k];
            for (int i = 0; i < m_fields.size(); ++i) {
                if (present[i])
                    setConverted(b, m_fields[i], i, readValue(server, i));
            }
            replaceRowData(index, b.take());
        }
        if (answeredAt > 0)
            m_answeredAt.insert(keyText(m_rows[size_t(index)].data), answeredAt);
        if (c.op == RowOp::Insert)
            inserted.push_back(c.id);
    }
    m_deleted.clear();

    // Each inserted row is made current while the afterInsertedRowReread handlers run. The row
    // that was current before the apply is then made current again by its bookmark.
    for (Bookmark id : inserted) {
        const int pos = viewPositionOfRow(rowIndexOf(id));
        if (pos >= 0)
            setCurrent(pos);
        runHandler([this] { emit afterInsertedRowReread(); });
    }
    if (!inserted.empty()) {
        const int pos = viewPositionOfRow(rowIndexOf(keep));
        if (pos >= 0)
            setCurrent(pos);
    }
}

// --- Reads of the current row

QString ClientDataSet::keyWhere() const
{
    // The current row must exist, because rowAt is dereferenced without a check. A null key field
    // throws.
    const QByteArray &data = *rowAt(m_cur);
    QStringList terms;
    for (int k : keyFieldIndexes()) {
        const FieldDef &f = m_fields[k];
        if (m_layout.isNull(data, k))
            throw DataSetError(QStringLiteral("Key field '%1' is empty").arg(f.name));
        QString literal;
        switch (f.type) {
        case FieldType::Integer:
        case FieldType::AutoInc:
            literal = QString::number(m_layout.integer(data, k));
            break;
        case FieldType::Float:
            // Floats are written with 17 significant digits so the value compared is the one
            // stored. Booleans become 1 or 0, while dates and text are quoted. Two keys give terms
            // such as ID = 5 AND CODE = followed by the quoted text.
            literal = QString::number(m_layout.real(data, k), 'g', 17);
            break;
        case FieldType::Boolean:
            literal = m_layout.boolean(data, k) ? QStringLiteral("1") : QStringLiteral("0");
            break;
        case FieldType::DateTime:
            literal = Rtl::quotedStr(
                Rtl::formatDateTime(Rtl::DateTime::fromDays(m_layout.real(data, k))));
            break;
        default:
            literal = Rtl::quotedStr(m_layout.text(data, k));
            break;
        }
        terms.append(f.name + QLatin1String(" = ") + literal);
    }
    return terms.join(QLatin1String(" AND "));
}

void ClientDataSet::refetchRow(const QString &sql)
{
    requireActive();
    if (!hasKeyFields())
        throw DataSetError(QStringLiteral("Prime Fields required"));
    checkBrowseMode();
    if (m_cur < 0)
        throw DataSetError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    QCborMap request;
    request.insert(Key::Type, Msg::Sql);
    // The caller's SQL gets a Where clause on the current row's key values and is sent with no
    // parameters.
    request.insert(Key::Sql, sql + QLatin1String("\n Where ") + keyWhere());
    request.insert(Key::Params, QCborArray());
    // The row index is taken before the request, and the answer is decoded in its own layout with
    // every column kept.
    const int index = m_view[size_t(m_cur)];
    const QByteArray answer = requestBytes(request);

    QList<FieldDef> answerFields;
    RowLayout answerLayout;
    RowDecoder decoder([&](const QList<FieldDef> &fields) {
        answerFields = fields;
        answerLayout = RowLayout(fields);
        DecodeTarget t;
        t.layout = &answerLayout;
        for (int i = 0; i < fields.size(); ++i)
            t.columns.append(i);
        return t;
    });
    std::vector<QByteArray> rows;
    decoder.decode(answer, &rows);
    // Only the first answered row is used; an empty answer changes nothing.
    if (rows.empty() || rows.front().isEmpty())
        return;
    const QByteArray &fresh = rows.front();
    const QByteArray &current = m_rows[size_t(index)].data;
    RowBuilder b(m_layout);
    b.load(current);
    bool changed = false;
    for (int j = 0; j < answerFields.size(); ++j) {
        const int i = fieldIndex(answerFields[j].name);
        if (i < 0 || m_fields[i].isLookup())
            continue;
        // Compare as the dataset would store it.
        RowBuilder one(m_layout);
        one.load(current);
        QVariant v;
        if (!answerLayout.isNull(fresh, j)) {
            switch (answerFields[j].type) {
            case FieldType::Integer:
            case FieldType::AutoInc:
                v = QVariant::fromValue(qint64(answerLayout.integer(fresh, j)));
                break;
            case FieldType::Float:
                v = answerLayout.real(fresh, j);
                break;
            case FieldType::DateTime:
                v = QVariant::fromValue(Rtl::DateTime::fromDays(answerLayout.real(fresh, j)));
                break;
            case FieldType::Boolean:
                v = answerLayout.boolean(fresh, j);
                break;
            case FieldType::Blob:
                v = answerLayout.bytes(fresh, j).toByteArray();
                break;
            default:
                v = answerLayout.text(fresh, j);
                break;
            }
        }
        setConverted(one, m_fields[i], i, v);
        const QByteArray candidate = one.take();
        if (!m_layout.sameValue(candidate, current, i)) {
            setConverted(b, m_fields[i], i, v);
            changed = true;
        }
    }
    // The row's status is not changed, so a refetched row does not become a pending update.
    if (changed)
        replaceRowData(index, b.take());
}

QByteArray ClientDataSet::fetchBlob(const QString &sql)
{
    QCborMap request;
    request.insert(Key::Type, Msg::Blob);
    request.insert(Key::Sql, sql);
    const QCborValue answer = QCborValue::fromCbor(requestBytes(request));
    const QCborValue value = answer.toMap().value(Key::Value);
    // Byte arrays come back as they are and strings as UTF-8; any other answer gives an empty
    // array.
    if (value.isByteArray())
        return value.toByteArray();
    if (value.isString())
        return value.toString().toUtf8();
    return {};
}

// --- Provider broadcasts

void ClientDataSet::handleBroadcast(const QString &provider, const QCborMap &message)
{
    // Broadcasts for another provider, or reaching an inactive dataset, are ignored.
    if (!isActive() || m_kind != Kind::Provider ||
        provider.compare(m_provider, Qt::CaseInsensitive) != 0)
        return;
    QList<FieldDef> fields;
    try {
        fields = fieldDefsFromCbor(message.value(Key::Fields));
    } catch (const DataSetError &) {
        return; // not ours to repair; the rows cannot be placed without their fields
    }
    DecodeTarget target;
    target.layout = &m_layout;
    QList<int> present;
    // Broadcast columns are mapped by name to dataset fields, with lookups and unknown names
    // mapped to -1. present lists the dataset fields the broadcast carries.
    for (const FieldDef &f : fields) {
        int i = fieldIndex(f.name);
        if (i >= 0 && m_fields[i].isLookup())
            i = -1;
        target.columns.append(i);
        if (i >= 0)
            present.append(i);
    }
    const qint64 arrival = m_link ? m_link->deliveringArrival() : 0;
    RowDecoder decoder;
    const QCborArray changes = message.value(Key::Changes).toArray();
    for (const QCborValue &c : changes) {
        const QCborMap change = c.toMap();
        const QString op = change.value(Key::Op).toString();
        QByteArray row;
        try {
            row = decoder.decodeRow(change.value(Key::Row), target);
        } catch (const DataSetError &) {
            continue; // a value that does not fit: this row is left out
        }
        const RowOp rowOp = op == Op::Delete   ? RowOp::Delete
                            : op == Op::Insert ? RowOp::Insert
                                               : RowOp::Update;
        // An op that is none of the three is skipped, even though the mapping above would treat it
        // as an update.
        if (op != Op::Delete && op != Op::Insert && op != Op::Update)
            continue;
        mergeBroadcastRow(rowOp, row, m_layout, present, arrival);
        if (!isActive())
            return; // a handler closed the dataset
    }
}

void ClientDataSet::mergeBroadcastRow(RowOp op, const QByteArray &data, const RowLayout &layout,
                                      const QList<int> &present, qint64 arrival)
{
    // A match by key is possible only when the dataset has key fields and the broadcast carries
    // all of them; otherwise index stays -1.
    const QList<int> keys = keyFieldIndexes();
    bool keysPresent = !keys.isEmpty();
    for (int k : keys)
        keysPresent = keysPresent && present.contains(k);
    const int index = keysPresent ? findByKey(data, keys, keys, layout) : -1;

    // A broadcast that arrived before this client's apply answer for the same key is older than
    // the values already taken, so it is dropped. The handlers still hear of it. Keys with no
    // recorded answer give 0, so they never match here.
    if (keysPresent && arrival > 0 && arrival < m_answeredAt.value(keyText(data))) {
        runHandler([this, op] { emit afterApplyRow(op); });
        return;
    }
    // A row with a pending change, or under a modified edit, keeps its broadcasts in m_held until
    // releaseHeld merges them.
    if (index >= 0 && holdsBroadcasts(index)) {
        m_held[m_rows[size_t(index)].id].push_back({op, data, present});
        runHandler([this, op] { emit afterApplyRow(op); });
        return;
    }
    Bookmark target = 0;
    if (op == RowOp::Delete) {
        // A row this client deleted itself is gone already; the handlers still hear of it.
        if (index < 0) {
            runHandler([this, op] { emit afterApplyRow(op); });
            return;
        }
        const Bookmark id = m_rows[size_t(index)].id;
        // An unmodified edit of the deleted row is cancelled before the row goes.
        if (m_state == DataSetState::Edit && bookmark() == id)
            cancel();
        m_originals.remove(id);
        removeRowAt(index);
    } else if (index >= 0) {
        // Only the columns the broadcast carries overwrite the stored row.
        const QByteArray merged = mergedColumns(index, data, present);
        target = m_rows[size_t(index)].id;
        // An edit that changed nothing goes on from the row as it now stands.
        if (m_state == DataSetState::Edit && bookmark() == target) {
            if (passesFilter(merged))
                m_editBuffer = merged;
            else
                cancel();
        }
        replaceRowData(index, merged);
    } else {
        // A keyless update has nothing to match by and is dropped. An insert, or a keyed update
        // that matches no row, is added as a new unmodified row at the end.
        if (!keysPresent && op == RowOp::Update)
            return; // nothing to place it by
        Row row{data, m_nextId++, Status::Unmodified};
        target = row.id;
        m_rows.push_back(std::move(row));
        const int newIndex = int(m_rows.size()) - 1;
        if (passesFilter(m_rows.back().data)) {
            const int pos = int(m_view.size());
            if (m_disableCount == 0)
                emit rowAboutToBeInserted(pos);
            m_view.push_back(newIndex);
            if (m_disableCount == 0)
                emit rowInserted(pos);
            // The new row becomes current only when there was no current row.
            if (m_cur < 0)
                setCurrent(0);
        }
    }

    // The applied row is current while the handlers run; the user's row is current again after.
    if (m_state != DataSetState::Browse || target == 0) {
        runHandler([this, op] { emit afterApplyRow(op); });
        return;
    }
    // m_cur is set directly, without notification, so the handlers see the applied row. Afterwards
    // the user's row is found again by bookmark, falling back to the old position if it is gone.
    const Bookmark keep = bookmark();
    const int before = m_cur;
    const int pos = viewPositionOfRow(rowIndexOf(target));
    if (pos >= 0)
        m_cur = pos;
    runHandler([this, op] { emit afterApplyRow(op); });
    if (!isActive())
        return;
    const int back = viewPositionOfRow(rowIndexOf(keep));
    m_cur = -2;
    setCurrent(back >= 0 ? back : before, false);
    // currentChanged is emitted only when the final position differs from the one before the
    // handlers ran.
    if (m_cur != before && m_disableCount == 0)
        emit currentChanged(m_cur);
}

QString ClientDataSet::keyText(const QByteArray &data) const
{
    QStringList parts;
    for (int k : keyFieldIndexes())
        parts.append(readValue(data, k).toString());
    // The key values are joined with the unit-separator character so parts cannot run together:
    // keys 1 and A give 1, separator, A.
    return parts.join(QChar(0x1f));
}

bool ClientDataSet::holdsBroadcasts(int rowIndex) const
{
    // Broadcasts are held for a row with a pending change, or for the current row while an edit of
    // it is modified.
    if (m_rows[size_t(rowIndex)].status != Status::Unmodified)
        return true;
    return m_state == DataSetState::Edit && m_modified && m_cur >= 0 &&
           m_view[size_t(m_cur)] == rowIndex;
}

QByteArray ClientDataSet::mergedColumns(int rowIndex, const QByteArray &data,
                                        const QList<int> &present) const
{
    // Builds a copy of the stored row with each present column replaced by the broadcast value,
    // converted as the field stores it.
    RowBuilder b(m_layout);
    b.load(m_rows[size_t(rowIndex)].data);
    for (int i : present)
        setConverted(b, m_fields[i], i, readValue(data, i));
    return b.take();
}

// Merges what waited for the row, without the handlers: they ran when it arrived.
void ClientDataSet::releaseHeld(Bookmark id)
{
    const auto it = m_held.find(id);
    if (it == m_held.end())
        return;
    // The entry is moved out and erased before merging, so the row removals and replacements below
    // do not find it again.
    const std::vector<HeldBroadcast> held = std::move(*it);
    m_held.erase(it);
    for (const HeldBroadcast &h : held) {
        // The index is looked up afresh for each broadcast. A deletion ends the loop, and any
        // broadcasts after it are dropped with the row.
        const int index = rowIndexOf(id);
        if (index < 0)
            return;
        if (h.op == RowOp::Delete) {
            m_originals.remove(id);
            removeRowAt(index);
            return;
        }
        replaceRowData(index, mergedColumns(index, h.data, h.present));
    }
}

} // namespace Db
