#include "providers/fielddef.h"

#include <stdexcept>

namespace Providers {

const char *wireTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
        return "integer";
    case FieldType::Float:
        return "float";
    case FieldType::Boolean:
        return "boolean";
    case FieldType::String:
        return "string";
    case FieldType::DateTime:
        return "datetime";
    case FieldType::Blob:
        return "blob";
    case FieldType::Memo:
        return "memo";
    case FieldType::AutoInc:
        return "autoinc";
    }
    return "string";
}

FieldList parseFieldList(const char *spec)
{
    FieldList fields;
    const QList<QByteArray> items = QByteArray(spec).simplified().split(' ');
    for (const QByteArray &item : items) {
        if (item.isEmpty())
            continue;
        const qsizetype colon = item.indexOf(':');
        if (colon <= 0 || colon + 1 >= item.size())
            throw std::invalid_argument("bad field declaration: " + item.toStdString());
        FieldDef f;
        f.name = item.left(colon);
        QByteArray code = item.mid(colon + 1);
        if (code.endsWith('*')) {
            f.key = true;
            code.chop(1);
        }
        switch (code.isEmpty() ? '?' : code.at(0)) {
        case 'i':
            f.type = FieldType::Integer;
            break;
        case 'a':
            f.type = FieldType::AutoInc;
            break;
        case 'f':
            f.type = FieldType::Float;
            break;
        case 'b':
            f.type = FieldType::Boolean;
            break;
        case 'd':
            f.type = FieldType::DateTime;
            break;
        case 'B':
            f.type = FieldType::Blob;
            break;
        case 'm':
            f.type = FieldType::Memo;
            break;
        case 's': {
            bool ok = false;
            f.type = FieldType::String;
            f.size = code.mid(1).toInt(&ok);
            if (!ok || f.size <= 0)
                throw std::invalid_argument("bad string size: " + item.toStdString());
            break;
        }
        default:
            throw std::invalid_argument("bad field type: " + item.toStdString());
        }
        if (code.size() > 1 && code.at(0) != 's')
            throw std::invalid_argument("bad field type: " + item.toStdString());
        fields.append(f);
    }
    return fields;
}

int indexOfField(const FieldList &fields, QByteArrayView name)
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace Providers
