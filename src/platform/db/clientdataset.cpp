/*
 * Handles field declarations, value decoding, navigation, exact search and the local filter of a
 * ClientDataSet. Held rows live in m_rows, while m_view lists, in ascending order, the indexes of
 * the rows the filter lets through, and m_cur is a position in m_view, not in m_rows. Values are
 * decoded from each row's bytes through m_layout, which is rebuilt whenever a field is added;
 * lookup fields are resolved at read time by searching another open dataset. Moving calls require
 * an open dataset and first settle any edit through checkBrowseMode, and signals to item models
 * are held back while controls are disabled.
 */
#include "platform/db/clientdataset.h"

#include "platform/db/dataseterror.h"
#include "platform/db/serverlink.h"

#include <cmath>

namespace Db {

// The filter evaluator's view of one stored row.
class ClientDataSet::RowReader : public FilterRow
{
public:
    // Keeps references to the dataset and the row bytes, so a reader must not outlive either;
    // passesFilter builds one as a temporary for a single match.
    RowReader(const ClientDataSet &ds, const QByteArray &data)
        : m_ds(ds)
        , m_data(data)
    {}

    bool isNull(int field) const override
    {
        // Lookup fields are answered by the other dataset; every other field is decoded from the
        // row bytes through the layout.
        if (m_ds.m_fields[field].isLookup())
            return m_ds.lookupValue(m_data, field).isNull();
        return m_ds.m_layout.isNull(m_data, field);
    }
    double number(int field) const override
    {
        if (m_ds.m_fields[field].isLookup())
            return m_ds.lookupValue(m_data, field).toDouble();
        // Integers and booleans are turned into doubles (true is 1); every other type is read as a
        // real.
        switch (m_ds.m_layout.type(field)) {
        case FieldType::Integer:
        case FieldType::AutoInc:
            return m_ds.m_layout.integer(m_data, field);
        case FieldType::Boolean:
            return m_ds.m_layout.boolean(m_data, field) ? 1 : 0;
        default:
            return m_ds.m_layout.real(m_data, field);
        }
    }
    bool boolean(int field) const override { return number(field) != 0; }
    QByteArrayView utf8(int field) const override
    {
        // The lookup text is kept in m_lookupText (hence mutable) so that the returned view stays
        // valid until the next lookup read through this reader.
        if (m_ds.m_fields[field].isLookup()) {
            m_lookupText = m_ds.lookupValue(m_data, field).toString().toUtf8();
            return m_lookupText;
        }
        return m_ds.m_layout.bytes(m_data, field);
    }

private:
    const ClientDataSet &m_ds;
    const QByteArray &m_data;
    mutable QByteArray m_lookupText;
};

ClientDataSet::ClientDataSet(QObject *parent)
    : QObject(parent)
{}

ClientDataSet::~ClientDataSet() = default;

void ClientDataSet::setLink(ServerLink *link)
{
    // Setting the same link again keeps the existing connection; otherwise the old connection is
    // dropped first, so broadcasts come from one link only.
    if (m_link == link)
        return;
    disconnect(m_broadcastConnection);
    m_link = link;
    if (link)
        m_broadcastConnection =
            connect(link, &ServerLink::providerBroadcast, this, &ClientDataSet::handleBroadcast);
}

void ClientDataSet::setProviderName(const QString &name)
{
    m_kind = Kind::Provider;
    m_provider = name;
}

void ClientDataSet::setProcedureName(const QString &name)
{
    m_kind = Kind::Procedure;
    m_procedure = name;
}

void ClientDataSet::setSqlText(const QString &sql)
{
    m_sql = sql;
    // When a provider or procedure name is set, the SQL stays attached to that kind instead of
    // turning the dataset into a query.
    if (m_provider.isEmpty() && m_procedure.isEmpty())
        m_kind = Kind::Query;
}

// --- Fields

void ClientDataSet::addField(const QString &name, FieldType type, int size, bool key)
{
    // Fields can only change while closed, because the layout used to decode held rows is rebuilt
    // below.
    if (isActive())
        throw DataSetError(QStringLiteral("Cannot add fields to an open dataset"));
    // fieldIndex ignores case, so "Price" and "PRICE" count as duplicates.
    if (fieldIndex(name) >= 0)
        throw DataSetError(QStringLiteral("Duplicate field name '%1'").arg(name));
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    def.key = key;
    m_fields.append(def);
    // Every field added here is counted as declared; fields that arrive with an answer are not
    // added through these methods.
    m_declaredCount = int(m_fields.size());
    rebuildLayout();
}

void ClientDataSet::addLookupField(const QString &name, FieldType type, int size,
                                   const QString &keyField, ClientDataSet *lookupDataSet,
                                   const QString &lookupKeyField, const QString &lookupResultField)
{
    if (isActive())
        throw DataSetError(QStringLiteral("Cannot add fields to an open dataset"));
    if (fieldIndex(name) >= 0)
        throw DataSetError(QStringLiteral("Duplicate field name '%1'").arg(name));
    // A lookup needs its source dataset and all three field names, since lookupValue uses each of
    // them.
    if (!lookupDataSet || lookupResultField.isEmpty() || keyField.isEmpty() ||
        lookupKeyField.isEmpty())
        throw DataSetError(QStringLiteral("Lookup field '%1' is incomplete").arg(name));
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    def.keyField = keyField;
    def.lookupDataSet = lookupDataSet;
    def.lookupKeyField = lookupKeyField;
    def.lookupResultField = lookupResultField;
    m_fields.append(def);
    m_declaredCount = int(m_fields.size());
    rebuildLayout();
}

int ClientDataSet::fieldIndex(QStringView name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (QStringView(m_fields[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

Field ClientDataSet::fieldByName(QStringView name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DataSetError(QStringLiteral("Field '%1' not found").arg(name));
    return Field(this, i);
}

bool ClientDataSet::hasKeyFields() const
{
    return !keyFieldIndexes().isEmpty();
}

QList<int> ClientDataSet::keyFieldIndexes() const
{
    QList<int> keys;
    for (int i = 0; i < m_fields.size(); ++i) {
        // Lookup fields are never counted as keys, because they have no bytes of their own in the
        // row.
        if (m_fields[i].key && !m_fields[i].isLookup())
            keys.append(i);
    }
    return keys;
}

void ClientDataSet::rebuildLayout()
{
    m_layout = RowLayout(m_fields);
    // A filter set before the fields were known is checked now.
    if (!m_filterText.isEmpty() && !m_fields.isEmpty())
        m_filter = FilterExpression::parse(m_filterText, resolver());
}

FilterExpression::Resolver ClientDataSet::resolver() const
{
    // The lambda captures this, so a resolver must not outlive the dataset; returning nullopt for
    // an unknown name lets the parser reject it.
    return [this](const QString &name) -> std::optional<FilterExpression::FieldInfo> {
        const int i = fieldIndex(name);
        if (i < 0)
            return std::nullopt;
        return FilterExpression::FieldInfo{i, m_fields[i].type};
    };
}

// --- Reading values

const QByteArray &ClientDataSet::currentData() const
{
    // During Edit or Insert the edit buffer is returned before the active check, because that row
    // may not yet be stored.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return m_editBuffer;
    if (!isActive())
        throw DataSetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    const QByteArray *row = rowAt(m_cur);
    if (!row)
        throw DataSetError(QStringLiteral("No current row"));
    return *row;
}

const QByteArray *ClientDataSet::rowAt(int position) const
{
    if (position < 0 || position >= int(m_view.size()))
        return nullptr;
    return &m_rows[size_t(m_view[size_t(position)])].data;
}

QVariant ClientDataSet::readValue(const QByteArray &data, int field) const
{
    if (m_fields[field].isLookup())
        return lookupValue(data, field);
    if (m_layout.isNull(data, field))
        return {};
    switch (m_layout.type(field)) {
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QVariant::fromValue(qint64(m_layout.integer(data, field)));
    case FieldType::Float:
        return m_layout.real(data, field);
    case FieldType::DateTime:
        // Date-times are stored as a real count of days and wrapped in Rtl::DateTime.
        return QVariant::fromValue(Rtl::DateTime::fromDays(m_layout.real(data, field)));
    case FieldType::Boolean:
        return m_layout.boolean(data, field);
    case FieldType::String:
    case FieldType::Memo:
        return m_layout.text(data, field);
    case FieldType::Blob:
        return m_layout.bytes(data, field).toByteArray();
    }
    return {};
}

QVariant ClientDataSet::lookupValue(const QByteArray &data, int field) const
{
    const FieldDef &def = m_fields[field];
    const ClientDataSet *source = def.lookupDataSet;
    // Returns null when the source is missing or closed, when the key field is unknown or is
    // itself a lookup (so lookups never chain), when the key is null, or when no source row
    // matches.
    if (!source || !source->isActive())
        return {};
    const int keyField = fieldIndex(def.keyField);
    if (keyField < 0 || m_fields[keyField].isLookup())
        return {};
    const QVariant key = readValue(data, keyField);
    if (key.isNull())
        return {};
    // findRow searches only the source's current view, so a source row hidden by its own filter is
    // not found.
    const int pos = source->findRow(def.lookupKeyField, {key});
    const int result = source->fieldIndex(def.lookupResultField);
    if (pos < 0 || result < 0)
        return {};
    return source->value(pos, result);
}

bool ClientDataSet::isNull(int position, int field) const
{
    return value(position, field).isNull();
}

QVariant ClientDataSet::value(int position, int field) const
{
    if (field < 0 || field >= m_fields.size())
        return {};
    // The row being edited shows its new values.
    if (position == m_cur && m_state == DataSetState::Edit)
        return readValue(m_editBuffer, field);
    const QByteArray *row = rowAt(position);
    return row ? readValue(*row, field) : QVariant();
}

QString ClientDataSet::displayText(int position, int field) const
{
    // QList::value returns a default FieldDef for an index out of range.
    return Field::textOf(m_fields.value(field).type, value(position, field));
}

// --- Navigation

void ClientDataSet::requireActive() const
{
    if (!isActive())
        throw DataSetError(QStringLiteral("Dataset not active: %1").arg(objectName()));
}

void ClientDataSet::setCurrent(int position, bool notify)
{
    const int count = int(m_view.size());
    // For example, with 5 rows position 9 becomes 4 and -3 becomes 0; with no rows the result is
    // -1.
    const int target = count == 0 ? -1 : std::clamp(position, 0, count - 1);
    const bool changed = target != m_cur;
    m_cur = target;
    if (changed && notify && m_disableCount == 0)
        emit currentChanged(m_cur);
}

void ClientDataSet::setRecNo(int position)
{
    requireActive();
    checkBrowseMode();
    setCurrent(position);
    // Unlike first() and last(), this clears both flags whenever there are rows.
    m_eof = m_bof = m_view.empty();
}

void ClientDataSet::first()
{
    requireActive();
    checkBrowseMode();
    setCurrent(0);
    // bof is set even though the first row is current; eof is set only when there are no rows.
    m_bof = true;
    m_eof = m_view.empty();
}

void ClientDataSet::last()
{
    requireActive();
    checkBrowseMode();
    setCurrent(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.empty();
}

void ClientDataSet::next()
{
    requireActive();
    checkBrowseMode();
    // At the last row, the current row stays and only eof is set: with 3 rows and m_cur 2, next()
    // leaves m_cur at 2.
    if (m_cur + 1 >= int(m_view.size())) {
        m_eof = true;
        return;
    }
    setCurrent(m_cur + 1);
    m_bof = m_eof = false;
}

void ClientDataSet::prior()
{
    requireActive();
    checkBrowseMode();
    if (m_cur <= 0) {
        m_bof = true;
        return;
    }
    setCurrent(m_cur - 1);
    m_bof = m_eof = false;
}

bool ClientDataSet::eof() const
{
    // A closed or empty dataset reports both eof and bof.
    return !isActive() || m_view.empty() || m_eof;
}

bool ClientDataSet::bof() const
{
    return !isActive() || m_view.empty() || m_bof;
}

Bookmark ClientDataSet::bookmark() const
{
    // A row being inserted has no stored id yet, so it has no bookmark.
    if (m_cur < 0 || m_state == DataSetState::Insert)
        return 0;
    return m_rows[size_t(m_view[size_t(m_cur)])].id;
}

int ClientDataSet::rowIndexOf(Bookmark id) const
{
    if (id == 0)
        return -1;
    // Searches every held row, including rows the filter hides; id 0 is rejected above, as ids
    // start at 1.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].id == id)
            return int(i);
    }
    return -1;
}

int ClientDataSet::viewPositionOfRow(int rowIndex) const
{
    if (rowIndex < 0)
        return -1;
    // The view is in row order, so a binary search finds it.
    const auto it = std::lower_bound(m_view.begin(), m_view.end(), rowIndex);
    return it != m_view.end() && *it == rowIndex ? int(it - m_view.begin()) : -1;
}

bool ClientDataSet::bookmarkValid(Bookmark bookmark) const
{
    return isActive() && viewPositionOfRow(rowIndexOf(bookmark)) >= 0;
}

void ClientDataSet::gotoBookmark(Bookmark bookmark)
{
    requireActive();
    checkBrowseMode();
    const int pos = viewPositionOfRow(rowIndexOf(bookmark));
    if (pos < 0)
        throw DataSetError(QStringLiteral("Record not found"));
    setCurrent(pos);
    m_bof = m_eof = false;
}

void ClientDataSet::disableControls()
{
    ++m_disableCount;
}

void ClientDataSet::enableControls()
{
    // An enable without a matching disable is ignored.
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0) {
        // Changes made while disabled were not signalled, so the models get a full reset and then
        // the current row.
        emit dataReset();
        emit currentChanged(m_cur);
    }
}

void ClientDataSet::notifyReset()
{
    if (m_disableCount == 0) {
        emit dataReset();
        emit currentChanged(m_cur);
    }
}

void ClientDataSet::setState(DataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

// --- Search

QList<int> ClientDataSet::fieldList(const QString &fieldNames) const
{
    QList<int> fields;
    // Names are trimmed; an empty part, as in "A;B;", throws "Field '' not found".
    for (const QString &name : fieldNames.split(QLatin1Char(';'))) {
        const QString n = name.trimmed();
        const int i = fieldIndex(n);
        if (i < 0)
            throw DataSetError(QStringLiteral("Field '%1' not found").arg(n));
        fields.append(i);
    }
    return fields;
}

namespace {

bool sameValue(FieldType type, const QVariant &stored, const QVariant &wanted)
{
    // Null matches only null.
    if (stored.isNull() || wanted.isNull())
        return stored.isNull() && wanted.isNull();
    switch (type) {
    case FieldType::Integer:
    case FieldType::AutoInc: {
        bool ok = false;
        // The wanted value is converted to a double: "42" matches a stored 42, while "4x" matches
        // nothing.
        const double w = wanted.toDouble(&ok);
        return ok && double(stored.toLongLong()) == w;
    }
    case FieldType::Float: {
        bool ok = false;
        const double w = wanted.toDouble(&ok);
        return ok && stored.toDouble() == w;
    }
    case FieldType::DateTime: {
        const double s = stored.value<Rtl::DateTime>().days;
        // A wanted date-time is compared by days, a string is tried as a date-time and then as a
        // date, and anything else is taken as a number of days.
        if (wanted.userType() == qMetaTypeId<Rtl::DateTime>())
            return s == wanted.value<Rtl::DateTime>().days;
        if (wanted.userType() == QMetaType::QString) {
            const auto d = Rtl::parseDateTime(wanted.toString());
            const auto dd = d ? d : Rtl::parseDate(wanted.toString());
            return dd && s == dd->days;
        }
        bool ok = false;
        const double w = wanted.toDouble(&ok);
        return ok && s == w;
    }
    case FieldType::Boolean:
        // The strings "true" and "false" are matched in any case; other strings fall through to
        // QVariant's boolean conversion.
        if (wanted.userType() == QMetaType::QString) {
            const QString t = wanted.toString();
            if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return stored.toBool();
            if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return !stored.toBool();
        }
        return stored.toBool() == wanted.toBool();
    case FieldType::Blob:
        return stored.toByteArray() == wanted.toByteArray();
    default:
        // A double is formatted with 15 significant digits before the text comparison, so 0.1
        // compares as "0.1".
        if (wanted.userType() == QMetaType::Double)
            return stored.toString() == QString::number(wanted.toDouble(), 'g', 15);
        return stored.toString() == wanted.toString();
    }
}

} // namespace

bool ClientDataSet::rowMatches(const QByteArray &data, const QList<int> &fields,
                               const QVariantList &values) const
{
    for (int i = 0; i < fields.size(); ++i) {
        // values[i] is paired with fields[i]; findRow checks beforehand that the two lists have
        // the same length.
        if (!sameValue(m_fields[fields[i]].type, readValue(data, fields[i]), values[i]))
            return false;
    }
    return true;
}

int ClientDataSet::findRow(const QString &fieldNames, const QVariantList &values) const
{
    if (!isActive())
        return -1;
    const QList<int> fields = fieldList(fieldNames);
    if (fields.size() != values.size())
        throw DataSetError(QStringLiteral("Locate needs one value per field"));
    // Only the current view is searched, in order, so the first shown match wins and hidden rows
    // are skipped.
    for (int pos = 0; pos < int(m_view.size()); ++pos) {
        if (rowMatches(*rowAt(pos), fields, values))
            return pos;
    }
    return -1;
}

bool ClientDataSet::locate(const QString &fieldNames, const QVariantList &values)
{
    requireActive();
    checkBrowseMode();
    const int pos = findRow(fieldNames, values);
    if (pos < 0)
        return false;
    setCurrent(pos);
    m_bof = m_eof = false;
    return true;
}

int ClientDataSet::findByKey(const QByteArray &data, const QList<int> &keys,
                             const QList<int> &keysInOther, const RowLayout &otherLayout) const
{
    // Compares a row laid out by otherLayout with every held row, filtered or not, pairing keys[k]
    // with keysInOther[k]. A null key on either side never matches, and with an empty key list the
    // first held row matches.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        bool same = true;
        for (int k = 0; k < keys.size() && same; ++k) {
            const int mine = keys[k];
            const int theirs = keysInOther[k];
            if (m_layout.isNull(m_rows[i].data, mine) || otherLayout.isNull(data, theirs)) {
                same = false;
            } else if (isVariableType(m_layout.type(mine))) {
                same = m_layout.bytes(m_rows[i].data, mine) == otherLayout.bytes(data, theirs);
            } else if (m_layout.type(mine) == FieldType::Integer ||
                       m_layout.type(mine) == FieldType::AutoInc) {
                same = m_layout.integer(m_rows[i].data, mine) == otherLayout.integer(data, theirs);
            } else if (m_layout.type(mine) == FieldType::Boolean) {
                same = m_layout.boolean(m_rows[i].data, mine) == otherLayout.boolean(data, theirs);
            } else {
                same = m_layout.real(m_rows[i].data, mine) == otherLayout.real(data, theirs);
            }
        }
        if (same)
            return int(i);
    }
    return -1;
}

// --- Filter

bool ClientDataSet::passesFilter(const QByteArray &data) const
{
    // With filtering off or an empty filter, every row passes.
    if (!m_filtered || m_filter.isEmpty())
        return true;
    return m_filter.matches(RowReader(*this, data));
}

void ClientDataSet::rebuildView(Bookmark keep)
{
    m_view.clear();
    m_view.reserve(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (passesFilter(m_rows[i].data))
            m_view.push_back(int(i));
    }
    // The kept row when it is still shown, else the first.
    const int pos = viewPositionOfRow(rowIndexOf(keep));
    // When the kept row is not in the view, pos is -1 and max moves to the first row.
    m_cur = m_view.empty() ? -1 : std::max(pos, 0);
    m_bof = m_eof = m_view.empty();
    notifyReset();
}

void ClientDataSet::setFilter(const QString &text)
{
    // An unknown field is found now if the fields are known, else at the next open.
    FilterExpression parsed;
    // Without fields, the text is parsed only to check its syntax, with every name accepted as a
    // string field; the result is discarded, and rebuildLayout parses m_filterText once fields
    // exist.
    if (!m_fields.isEmpty())
        parsed = FilterExpression::parse(text, resolver());
    else
        FilterExpression::parse(text, [](const QString &) {
            return std::optional<FilterExpression::FieldInfo>(
                FilterExpression::FieldInfo{0, FieldType::String});
        });
    // Parsing happens before anything is changed, so a text that throws leaves the old filter; an
    // open edit is settled before the view can change.
    if (isActive())
        checkBrowseMode();
    m_filterText = text;
    m_filter = parsed;
    // With filtering off, the new text is only stored, and it takes effect when setFiltered(true)
    // rebuilds the view.
    if (isActive() && m_filtered)
        rebuildView(bookmark());
}

void ClientDataSet::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    if (isActive())
        checkBrowseMode();
    m_filtered = on;
    // The current row is kept by bookmark when it stays visible; otherwise the first row becomes
    // current.
    if (isActive())
        rebuildView(bookmark());
}

} // namespace Db
