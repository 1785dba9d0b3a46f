#include "providers/fielddef.h"

#include <QByteArray>

#include <stdexcept>

namespace Providers {

FieldList parseFieldList(const char *declaration)
{
    FieldList fields;
    const QList<QByteArray> items = QByteArray(declaration).simplified().split(' ');
    for (const QByteArray &item : items) {
        if (item.isEmpty())
            continue;
        const qsizetype colon = item.indexOf(':');
        if (colon <= 0 || colon + 1 >= item.size())
            throw std::invalid_argument("bad field declaration: " + item.toStdString());
        Net::FieldDef f;
        f.name = QString::fromLatin1(item.left(colon));
        QByteArray code = item.mid(colon + 1);
        if (code.endsWith('*')) {
            f.key = true;
            code.chop(1);
        }
        const char kind = code.isEmpty() ? '?' : code.at(0);
        if (kind != 's' && code.size() != 1)
            throw std::invalid_argument("bad field type: " + item.toStdString());
        switch (kind) {
        case 'i':
            f.type = Net::DataType::Integer;
            break;
        case 'a':
            f.type = Net::DataType::AutoInc;
            break;
        case 'f':
            f.type = Net::DataType::Float;
            break;
        case 'b':
            f.type = Net::DataType::Boolean;
            break;
        case 'd':
            f.type = Net::DataType::DateTime;
            break;
        case 'B':
            f.type = Net::DataType::Blob;
            break;
        case 'm':
            f.type = Net::DataType::Memo;
            break;
        case 's': {
            bool ok = false;
            f.type = Net::DataType::String;
            f.size = code.mid(1).toInt(&ok);
            if (!ok || f.size <= 0)
                throw std::invalid_argument("bad string size: " + item.toStdString());
            break;
        }
        default:
            throw std::invalid_argument("bad field type: " + item.toStdString());
        }
        fields.append(f);
    }
    return fields;
}

int indexOfField(const FieldList &fields, QStringView name)
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace Providers
