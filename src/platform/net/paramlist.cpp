/*
 * Converts parameter values between the kinds they are stored as and the kinds callers read them
 * as, and carries parameter lists to and from their CBOR wire form. setValue narrows any accepted
 * QVariant to one stored kind: null, qint64, double, bool, QString, QByteArray or Rtl::DateTime.
 * Each as...() reader switches on that stored kind, reads null as a zero value and throws
 * ParamError when no conversion applies. ParamList keeps its parameters in order and finds them by
 * name regardless of case. fromCbor and fromCborMap build each value through Net::fromCbor and
 * setValue, rethrowing ParamError as ProtocolError.
 */
#include "platform/net/paramlist.h"

#include "platform/net/errors.h"
#include "platform/net/values.h"
#include "platform/rtl/integers.h"

#include <cmath>
#include <limits>

namespace Net {

namespace {

// One table serves directionName and directionFromName, so the two stay each other's inverse.
constexpr std::array<std::pair<ParamDirection, const char *>, 4> directionNames{{
    {ParamDirection::In, "in"},
    {ParamDirection::InOut, "inout"},
    {ParamDirection::Out, "out"},
    {ParamDirection::Result, "result"},
}};

// Rtl::DateTime is a custom metatype with no QMetaType::Type case, so every reader tests for it
// before switching on typeId().
bool isDateTimeVariant(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<Rtl::DateTime>();
}

// Marked noreturn so each reader can end with this call, with no return after it.
[[noreturn]] void cannotConvert(const QString &name, const char *to)
{
    throw ParamError(
        QStringLiteral("Parameter %1: waarde is geen %2").arg(name, QLatin1String(to)));
}

// The bounds sit just inside qint64's range of about ±9.22e18, so llround's result always fits;
// NaN and the infinities fail isfinite. Halves round away from zero: 2.5 gives 3 and -2.5 gives
// -3.
qint64 floatToInteger(double d, const QString &name)
{
    if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18)
        cannotConvert(name, "geheel getal");
    return qint64(std::llround(d));
}

} // namespace

QString directionName(ParamDirection direction)
{
    for (const auto &[d, n] : directionNames) {
        if (d == direction)
            return QString::fromLatin1(n);
    }
    // Only reached for a value outside the table, which gives an empty text.
    return {};
}

std::optional<ParamDirection> directionFromName(QStringView name)
{
    for (const auto &[d, n] : directionNames) {
        // Exact match, so "In" or "OUT" give nullopt.
        if (name == QLatin1String(n))
            return d;
    }
    return std::nullopt;
}

Param::Param(QString name, DataType type, ParamDirection direction)
    : m_name(std::move(name))
    , m_type(type)
    , m_direction(direction)
{}

// A date-time reads as its whole days cut toward zero, so 45000.75 gives 45000. A double is
// rounded. Bytes and unlisted kinds throw.
qint64 Param::asInteger() const
{
    if (m_value.isNull())
        return 0;
    if (isDateTimeVariant(m_value))
        return qint64(m_value.value<Rtl::DateTime>().wholeDays());
    switch (m_value.typeId()) {
    case QMetaType::LongLong:
        return m_value.toLongLong();
    case QMetaType::Bool:
        return m_value.toBool() ? 1 : 0;
    case QMetaType::Double:
        return floatToInteger(m_value.toDouble(), m_name);
    case QMetaType::QString:
        // The strict parser takes "12" or "-7", but " 12", "12.0" and "1e3" fall through and
        // throw.
        if (const auto v = Rtl::parseInt64(m_value.toString()))
            return *v;
        break;
    default:
        break;
    }
    cannotConvert(m_name, "geheel getal");
}

double Param::asFloat() const
{
    if (m_value.isNull())
        return 0.0;
    // A date-time keeps its time-of-day fraction here, unlike asInteger.
    if (isDateTimeVariant(m_value))
        return m_value.value<Rtl::DateTime>().days;
    switch (m_value.typeId()) {
    case QMetaType::LongLong:
        return double(m_value.toLongLong());
    case QMetaType::Bool:
        return m_value.toBool() ? 1.0 : 0.0;
    case QMetaType::Double:
        return m_value.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double d = m_value.toString().toDouble(&ok);
        if (ok)
            return d;
        break;
    }
    default:
        break;
    }
    cannotConvert(m_name, "getal");
}

// A date-time, a double or bytes throw here.
bool Param::asBoolean() const
{
    if (m_value.isNull())
        return false;
    switch (m_value.typeId()) {
    case QMetaType::Bool:
        return m_value.toBool();
    case QMetaType::LongLong:
        return m_value.toLongLong() != 0;
    case QMetaType::QString: {
        const QString s = m_value.toString();
        // Only "true" or "false" in any capitals; "1", "yes" and "" throw.
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        break;
    }
    default:
        break;
    }
    cannotConvert(m_name, "Boolean");
}

QString Param::asString() const
{
    if (m_value.isNull())
        return {};
    if (isDateTimeVariant(m_value))
        return Rtl::formatDateTime(m_value.value<Rtl::DateTime>());
    switch (m_value.typeId()) {
    case QMetaType::QString:
        return m_value.toString();
    case QMetaType::LongLong:
        return QString::number(m_value.toLongLong());
    case QMetaType::Double:
        // QString::number uses 'g' with six significant digits, so 1234567.0 gives "1.23457e+06".
        return QString::number(m_value.toDouble());
    case QMetaType::Bool:
        // Capitalised "True" and "False"; asBoolean accepts them back because it ignores case.
        return m_value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromUtf8(m_value.toByteArray());
    default:
        break;
    }
    cannotConvert(m_name, "tekst");
}

// Numbers are taken as day counts. A bool or bytes throw.
Rtl::DateTime Param::asDateTime() const
{
    if (m_value.isNull())
        return Rtl::DateTime{};
    if (isDateTimeVariant(m_value))
        return m_value.value<Rtl::DateTime>();
    switch (m_value.typeId()) {
    case QMetaType::LongLong:
        return Rtl::DateTime{double(m_value.toLongLong())};
    case QMetaType::Double:
        return Rtl::DateTime{m_value.toDouble()};
    case QMetaType::QString: {
        const QString s = m_value.toString();
        // A text with a time part is tried first, then a bare date. "dd-mm-yyyy 18:00" gives the
        // date's day count plus 0.75.
        if (const auto dt = Rtl::parseDateTime(s))
            return *dt;
        if (const auto d = Rtl::parseDate(s))
            return *d;
        break;
    }
    default:
        break;
    }
    cannotConvert(m_name, "datum");
}

// Text gives its UTF-8 bytes; numbers, bools and date-times throw.
QByteArray Param::asBytes() const
{
    if (m_value.isNull())
        return {};
    switch (m_value.typeId()) {
    case QMetaType::QByteArray:
        return m_value.toByteArray();
    case QMetaType::QString:
        return m_value.toString().toUtf8();
    default:
        break;
    }
    cannotConvert(m_name, "blob");
}

// Setting null clears the value whatever the declared type; the declared type is never changed
// here.
void Param::setValue(const QVariant &value)
{
    if (value.isNull()) {
        m_value = QVariant();
        return;
    }
    if (isDateTimeVariant(value)) {
        m_value = value;
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::LongLong:
        m_value = value;
        return;
    // Narrower integers are widened to qint64, so readers only ever see LongLong. Kinds not
    // listed, such as ULongLong or char, reach the throw below.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
        m_value = QVariant::fromValue(value.toLongLong());
        return;
    case QMetaType::Float:
        m_value = value.toDouble();
        return;
    default:
        break;
    }
    throw ParamError(QStringLiteral("Parameter %1: waarde van soort %2 niet ondersteund")
                         .arg(m_name, QString::fromLatin1(value.typeName())));
}

// Declared type and direction count too, so two parameters holding the same value but with
// different directions differ.
bool operator==(const Param &a, const Param &b)
{
    return a.m_name == b.m_name && a.m_type == b.m_type && a.m_direction == b.m_direction &&
           a.m_value == b.m_value;
}

// QList::append may reallocate, so a reference returned by an earlier add or find may no longer be
// valid after a later add.
Param &ParamList::add(const QString &name, DataType type, ParamDirection direction)
{
    m_params.append(Param(name, type, direction));
    return m_params.last();
}

// The first match in list order wins, so of two names that differ only in capitals, the later one
// cannot be reached by name.
const Param *ParamList::find(QStringView name) const
{
    for (const Param &p : m_params) {
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

Param *ParamList::find(QStringView name)
{
    // Reuses the const search; the const_cast is sound because *this is not const here.
    return const_cast<Param *>(std::as_const(*this).find(name));
}

const Param &ParamList::paramByName(QStringView name) const
{
    if (const Param *p = find(name))
        return *p;
    throw ParamError(QStringLiteral("Parameter %1 niet gevonden").arg(name));
}

Param &ParamList::paramByName(QStringView name)
{
    return const_cast<Param &>(std::as_const(*this).paramByName(name));
}

// Names are looked up in order; when one is missing or its value is refused, the values set before
// it stay set.
void ParamList::setValues(std::initializer_list<std::pair<QStringView, QVariant>> values)
{
    for (const auto &[name, value] : values)
        paramByName(name).setValue(value);
}

// Sends every parameter's type and direction as names; the value goes through Net::toCbor, so null
// becomes CBOR null and a date-time is tagged.
QCborArray ParamList::toCbor() const
{
    QCborArray array;
    for (const Param &p : m_params) {
        QCborMap m;
        m.insert(QLatin1String("name"), p.name());
        m.insert(QLatin1String("type"), dataTypeName(p.type()));
        m.insert(QLatin1String("dir"), directionName(p.direction()));
        m.insert(QLatin1String("value"), Net::toCbor(p.value()));
        array.append(m);
    }
    return array;
}

ParamList ParamList::fromCbor(const QCborValue &value)
{
    // A missing or null list reads as an empty list rather than an error.
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isArray())
        throw ProtocolError(QStringLiteral("Parameterlijst is geen array"));
    ParamList list;
    for (const QCborValue &item : value.toArray()) {
        // toMap on a non-map gives an empty map, so the fields are read first and the item check
        // below rejects the item.
        const QCborMap m = item.toMap();
        const QCborValue name = m.value(QLatin1String("name"));
        const auto type = dataTypeFromName(m.value(QLatin1String("type")).toString());
        const QCborValue dirValue = m.value(QLatin1String("dir"));
        // A missing "dir" means In. A "dir" of any other kind reads as empty text, has no
        // direction and is refused.
        const auto dir = dirValue.isUndefined() ? std::optional(ParamDirection::In)
                                                : directionFromName(dirValue.toString());
        if (!item.isMap() || !name.isString() || !type || !dir)
            throw ProtocolError(QStringLiteral("Ongeldige parameter in parameterlijst"));
        Param &p = list.add(name.toString(), *type, *dir);
        try {
            // A missing "value" reads as undefined, which fromCbor turns into null, leaving the
            // parameter null.
            p.setValue(Net::fromCbor(m.value(QLatin1String("value"))));
        } catch (const ParamError &e) {
            // what() holds the message as UTF-8 (Rtl::Error), so fromStdString gives back the same
            // text.
            throw ProtocolError(QString::fromStdString(e.what()));
        }
    }
    return list;
}

// Only names and values go out; types and directions are dropped, and fromCborMap infers them
// again from the values.
QCborMap ParamList::toCborMap() const
{
    QCborMap map;
    for (const Param &p : m_params)
        map.insert(p.name(), Net::toCbor(p.value()));
    return map;
}

// Every parameter comes back as In, with its type taken from the CBOR kind of its value.
ParamList ParamList::fromCborMap(const QCborMap &map)
{
    ParamList list;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (!it.key().isString())
            throw ProtocolError(QStringLiteral("Parameternaam is geen tekst"));
        const QCborValue v = it.value();
        // Text, null and any kind not tested below all give String; a null value thus becomes a
        // null String parameter.
        DataType type = DataType::String;
        if (v.isInteger())
            type = DataType::Integer;
        else if (v.isDouble())
            type = DataType::Float;
        else if (v.isBool())
            type = DataType::Boolean;
        else if (v.isByteArray())
            type = DataType::Blob;
        else if (isDateTime(v))
            type = DataType::DateTime;
        Param &p = list.add(it.key().toString(), type);
        try {
            p.setValue(Net::fromCbor(v));
        } catch (const ParamError &e) {
            throw ProtocolError(QString::fromStdString(e.what()));
        }
    }
    return list;
}

} // namespace Net
