#include "platform/db/fielddef.h"

namespace Db {

namespace {

struct TypeName
{
    FieldType type;
    const char *name;
};

constexpr TypeName typeNames[] = {
    {FieldType::Integer, "integer"}, {FieldType::AutoInc, "autoinc"},
    {FieldType::Float, "float"},     {FieldType::Boolean, "boolean"},
    {FieldType::String, "string"},   {FieldType::DateTime, "datetime"},
    {FieldType::Blob, "blob"},       {FieldType::Memo, "memo"},
};

} // namespace

QString fieldTypeName(FieldType type)
{
    for (const TypeName &t : typeNames) {
        if (t.type == type)
            return QString::fromLatin1(t.name);
    }
    return {};
}

bool fieldTypeFromName(const QString &name, FieldType *type)
{
    for (const TypeName &t : typeNames) {
        if (name == QLatin1String(t.name)) {
            *type = t.type;
            return true;
        }
    }
    return false;
}

bool isTextType(FieldType type)
{
    return type == FieldType::String || type == FieldType::Memo;
}

bool isVariableType(FieldType type)
{
    return isTextType(type) || type == FieldType::Blob;
}

} // namespace Db
