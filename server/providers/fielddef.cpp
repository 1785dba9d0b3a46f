/*
 * Linear scan over the fields, ignoring case; when two names match, the first one's index wins.
 */
#include "providers/fielddef.h"

namespace Providers {

int indexOfField(const FieldList &fields, QStringView name)
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace Providers
