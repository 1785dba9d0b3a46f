#include "platform/db/fieldlist.h"

#include "platform/db/clientdataset.h"
#include "platform/db/dataseterror.h"

namespace Db {

void declareFields(ClientDataSet &dataSet, QStringView fields)
{
    for (QStringView item : fields.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype colon = item.indexOf(u':');
        if (colon <= 0 || colon + 1 >= item.size())
            throw DataSetError(QStringLiteral("Bad field declaration '%1'").arg(item));
        const QString name = item.left(colon).toString();
        QStringView code = item.mid(colon + 1);
        const bool key = code.endsWith(u'*');
        if (key)
            code.chop(1);
        FieldType type;
        int size = 0;
        if (code == u"i")
            type = FieldType::Integer;
        else if (code == u"a")
            type = FieldType::AutoInc;
        else if (code == u"f")
            type = FieldType::Float;
        else if (code == u"b")
            type = FieldType::Boolean;
        else if (code == u"d")
            type = FieldType::DateTime;
        else if (code == u"B")
            type = FieldType::Blob;
        else if (code == u"m")
            type = FieldType::Memo;
        else if (code.startsWith(u's')) {
            bool ok = false;
            size = code.mid(1).toInt(&ok);
            if (!ok || size <= 0)
                throw DataSetError(QStringLiteral("Bad field declaration '%1'").arg(item));
            type = FieldType::String;
        } else {
            throw DataSetError(QStringLiteral("Bad field declaration '%1'").arg(item));
        }
        dataSet.addField(name, type, size, key);
    }
}

} // namespace Db
