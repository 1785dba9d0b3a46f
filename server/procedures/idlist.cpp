/*
 * Parses a comma-separated list of positive decimal ids, optionally wrapped in one pair of
 * parentheses, into a list; blank input gives an empty list, and anything malformed gives nullopt.
 */
#include "procedures/idlist.h"

namespace Procedures {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

std::optional<QList<qint64>> parseIdList(const QString &text)
{
    QStringView rest = QStringView(text).trimmed();
    QList<qint64> ids;
    if (rest.isEmpty())
        return ids;
    // A parenthesis at only one end is refused. "()" is refused too, because its empty inside
    // splits into one empty item.
    if (rest.startsWith(u'(') != rest.endsWith(u')'))
        return std::nullopt;
    if (rest.startsWith(u'('))
        rest = rest.mid(1, rest.size() - 2);

    for (QStringView item : rest.split(u',')) {
        qsizetype begin = 0;
        qsizetype end = item.size();
        while (begin < end && isBlank(item.at(begin)))
            ++begin;
        while (end > begin && isBlank(item.at(end - 1)))
            --end;
        item = item.mid(begin, end - begin);
        // At most 18 digits keeps the sum below the qint64 maximum, so the accumulation in the
        // loop cannot overflow.
        if (item.isEmpty() || item.size() > 18)
            return std::nullopt;
        qint64 id = 0;
        for (const QChar c : item) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            id = id * 10 + (c.unicode() - u'0');
        }
        // Rejects ids made only of zeros, such as "0" or "000".
        if (id <= 0)
            return std::nullopt;
        ids.append(id);
    }
    return ids;
}

} // namespace Procedures
