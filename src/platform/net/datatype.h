#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace Net {

// The types of parameters and dataset fields; AutoInc only for fields (a key the server fills).
enum class DataType { Integer, Float, Boolean, String, DateTime, Blob, Memo, AutoInc };

// Wire names: "integer", "float", "boolean", "string", "datetime", "blob", "memo", "autoinc".
QString dataTypeName(DataType type);
std::optional<DataType> dataTypeFromName(QStringView name);

// One field of a dataset: name, type, size in characters for strings (0 otherwise), key column.
struct FieldDef
{
    QString name;
    DataType type = DataType::String;
    int size = 0;
    bool key = false;

    friend bool operator==(const FieldDef &, const FieldDef &) = default;
};

using FieldDefs = QList<FieldDef>;

} // namespace Net
