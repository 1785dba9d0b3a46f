/*
 * Reads the favourite-cultivar keys: filePath places the ini file beside the executable,
 * cultivarIdOfKey accepts only plain decimal keys, and idList turns the accepted ids into the
 * parenthesised list handed on.
 */
#include "overviews/cultivarfavourites.h"

#include "platform/sys/appfolder.h"

#include <limits>

namespace CultivarFavourites {

QString filePath()
{
    return Sys::besideExecutable(QStringLiteral("CultivarFilter.ini"));
}

int cultivarIdOfKey(const QString &key)
{
    // Ten digits is the most an int can need, so a longer key is refused before the loop and id in
    // qint64 cannot overflow.
    if (key.isEmpty() || key.size() > 10)
        return 0;
    qint64 id = 0;
    for (const QChar c : key) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        id = id * 10 + (c.unicode() - '0');
    }
    // Ten digits can still pass int: "2147483648" gives 0, and so does "0" or "000".
    return id <= std::numeric_limits<int>::max() ? int(id) : 0;
}

QString idList(const QStringList &keys)
{
    QStringList ids;
    for (const QString &key : keys) {
        if (const int id = cultivarIdOfKey(key); id > 0)
            ids.append(QString::number(id));
    }
    if (ids.isEmpty())
        return {};
    // Example: keys "12", "x", "007" give "(12, 7)"; the leading zeros go and the bad key is
    // dropped.
    return QLatin1Char('(') + ids.join(QLatin1String(", ")) + QLatin1Char(')');
}

} // namespace CultivarFavourites
