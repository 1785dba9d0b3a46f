/*
 * Call carries one procedure invocation: the database, the session user, the client's parameters
 * and the catalogue date. Typed accessors read parameters and throw ServerError on a wrong type.
 * Access checks compare users against the session user and its active TBLSUBNUMBERS links. setRows
 * turns a statement's rows into CBOR following a field list, setOutput collects named outputs, and
 * answer() assembles both for the reply.
 */
#include "procedures/procedurecall.h"

#include "core/database.h"
#include "core/servererror.h"
#include "platform/net/messages.h"
#include "platform/net/values.h"

#include <QCborValue>

#include <cmath>

namespace Procedures {

namespace {

// Marked noreturn so accessors such as integer() and text() can end on it without a return
// statement.
[[noreturn]] void refuse(const QString &text)
{
    throw Server::ServerError(text);
}

QCborValue typedValue(const Server::Statement &st, int column, const Net::FieldDef &field)
{
    // A null column is sent as null whatever the declared field type.
    if (st.isNull(column))
        return QCborValue(QCborValue::Null);
    using Net::DataType;
    switch (field.type) {
    case DataType::Integer:
    case DataType::AutoInc:
        // An integer field stored as a float is rounded to the nearest whole number: 3.0 gives 3,
        // and 2.5 gives 3 (halves round away from zero).
        if (st.columnType(column) == 2 /* SQLITE_FLOAT */)
            return QCborValue(static_cast<qint64>(std::llround(st.columnFloat(column))));
        return QCborValue(st.columnInteger(column));
    case DataType::Float:
        return QCborValue(st.columnFloat(column));
    case DataType::Boolean:
        return QCborValue(st.columnInteger(column) != 0);
    case DataType::DateTime:
        return Net::dateTimeValue(Rtl::DateTime{st.columnFloat(column)});
    case DataType::Blob:
        return QCborValue(st.columnBlob(column));
    case DataType::String: {
        QString text = st.columnText(column);
        // The client declares the width; a longer value would not fit its field.
        if (field.size > 0 && text.size() > field.size)
            text.truncate(field.size);
        return QCborValue(text);
    }
    case DataType::Memo:
        return QCborValue(st.columnText(column));
    }
    // Reached only for a type value outside the listed enumerators.
    return QCborValue(QCborValue::Null);
}

} // namespace

void bind(Server::Statement &statement, int index, const QVariant &value)
{
    statement.bindValue(index, value);
}

Call::Call(Server::Database &db, qint64 sessionUserId, Net::ParamList params, double catalogDate)
    : m_db(db)
    , m_sessionUserId(sessionUserId)
    , m_params(std::move(params))
    , m_catalogDate(catalogDate)
{}

const Net::Param *Call::find(const QString &name) const
{
    return m_params.find(name);
}

bool Call::isNull(const QString &name) const
{
    const Net::Param *p = find(name);
    return !p || p->isNull();
}

// Absent and null parameters give nullopt. A bool gives 1 or 0. A double is accepted only when
// whole, finite and below 9e15 in magnitude, so 12.0 gives 12 but 12.5 throws.
std::optional<qint64> Call::integer(const QString &name) const
{
    const Net::Param *p = find(name);
    if (!p || p->isNull())
        return std::nullopt;
    const QVariant &v = p->value();
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return v.toLongLong();
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return static_cast<qint64>(d);
        break;
    }
    default:
        break;
    }
    refuse(QStringLiteral("Parameter %1 is geen geheel getal").arg(name));
}

// Only absence and null become 0; a parameter of the wrong type still throws.
qint64 Call::integerOr0(const QString &name) const
{
    return integer(name).value_or(0);
}

qint64 Call::requiredInteger(const QString &name) const
{
    const auto value = integer(name);
    if (!value)
        refuse(QStringLiteral("Parameter %1 ontbreekt").arg(name));
    return *value;
}

// Integer parameters are returned as decimal text, for example 42 as "42". Absent or null gives an
// empty string.
QString Call::text(const QString &name) const
{
    const Net::Param *p = find(name);
    if (!p || p->isNull())
        return {};
    const QVariant &v = p->value();
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return QString::number(v.toLongLong());
    refuse(QStringLiteral("Parameter %1 is geen tekst").arg(name));
}

std::optional<double> Call::dayNumber(const QString &name) const
{
    const Net::Param *p = find(name);
    if (!p || p->isNull())
        return std::nullopt;
    const QVariant &v = p->value();
    double days = 0;
    // Accepts a DateTime value, or a plain number taken as a day count; any other type is refused.
    if (v.canConvert<Rtl::DateTime>() && v.typeId() == qMetaTypeId<Rtl::DateTime>())
        days = v.value<Rtl::DateTime>().days;
    else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
             v.typeId() == QMetaType::Int)
        days = v.toDouble();
    else
        refuse(QStringLiteral("Parameter %1 is geen datum").arg(name));
    // Years 1 to 9999, as the client's dates go.
    if (!std::isfinite(days) || days < -693593 || days > 2958466)
        refuse(QStringLiteral("Parameter %1 is geen datum").arg(name));
    return days;
}

double Call::requiredDayNumber(const QString &name) const
{
    const auto value = dayNumber(name);
    if (!value)
        refuse(QStringLiteral("Parameter %1 ontbreekt").arg(name));
    return *value;
}

// Accepted are the session user himself or a user linked to him by an active TBLSUBNUMBERS row. A
// null snractive counts as inactive.
bool Call::isOwnOrEndBuyer(qint64 userId) const
{
    if (userId == m_sessionUserId)
        return true;
    Server::Statement st = m_db.prepare(
        QStringLiteral("SELECT 1 FROM TBLSUBNUMBERS WHERE snruserid = ?1 AND snrenduserid = ?2"
                       " AND IFNULL(snractive, 0) <> 0 LIMIT 1"));
    st.bindInteger(1, m_sessionUserId);
    st.bindInteger(2, userId);
    return st.step();
}

// Stricter than requireOwnOrEndBuyer: end buyers are refused.
void Call::requireOwnUser(qint64 userId) const
{
    if (userId != m_sessionUserId)
        refuse(QStringLiteral("Geen toegang tot gebruiker %1").arg(userId));
}

void Call::requireOwnOrEndBuyer(qint64 userId) const
{
    if (!isOwnOrEndBuyer(userId))
        refuse(QStringLiteral("Geen toegang tot gebruiker %1").arg(userId));
}

void Call::setRows(const Providers::FieldList &fields, Server::Statement &statement)
{
    // Each call replaces any earlier result. Field metadata is sent as [name, type name, size,
    // key].
    m_hasRows = true;
    m_fields = QCborArray();
    for (const Net::FieldDef &f : fields)
        m_fields.append(QCborArray{f.name, Net::dataTypeName(f.type), f.size, f.key});
    m_rows = QCborArray();
    // Every row gets exactly one cell per field. With 3 statement columns and 5 fields, the last
    // two cells are null, and extra statement columns are ignored.
    const int columns = std::min<int>(statement.columnCount(), fields.size());
    while (statement.step()) {
        QCborArray row;
        for (int c = 0; c < fields.size(); ++c)
            row.append(c < columns ? typedValue(statement, c, fields.at(c))
                                   : QCborValue(QCborValue::Null));
        m_rows.append(row);
    }
}

// Setting the same name again replaces the earlier value.
void Call::setOutput(const QString &name, const QVariant &value)
{
    m_outputs.insert(name, Net::toCbor(value));
}

QCborMap Call::answer() const
{
    QCborMap answer;
    // Fields and rows are sent only after setRows; outputs are always sent, even when empty.
    if (m_hasRows) {
        answer.insert(Net::Key::Fields, m_fields);
        answer.insert(Net::Key::Rows, m_rows);
    }
    answer.insert(Net::Key::Outputs, m_outputs);
    return answer;
}

} // namespace Procedures
