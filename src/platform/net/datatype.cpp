/*
 * Maps each DataType to its wire name and back through one shared eight-entry table, so both
 * directions always agree; the lookups are plain linear scans.
 */
#include "platform/net/datatype.h"

#include <array>
#include <utility>

namespace Net {

namespace {

constexpr std::array<std::pair<DataType, const char *>, 8> names{{
    {DataType::Integer, "integer"},
    {DataType::Float, "float"},
    {DataType::Boolean, "boolean"},
    {DataType::String, "string"},
    {DataType::DateTime, "datetime"},
    {DataType::Blob, "blob"},
    {DataType::Memo, "memo"},
    {DataType::AutoInc, "autoinc"},
}};

} // namespace

QString dataTypeName(DataType type)
{
    for (const auto &[t, name] : names) {
        if (t == type)
            return QString::fromLatin1(name);
    }
    // A type with no entry in the table gives an empty string.
    return {};
}

std::optional<DataType> dataTypeFromName(QStringView name)
{
    // The match is exact and case-sensitive, so "Integer" or " integer" gives nullopt.
    for (const auto &[t, n] : names) {
        if (name == QLatin1String(n))
            return t;
    }
    return std::nullopt;
}

} // namespace Net
