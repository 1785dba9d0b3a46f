#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace Procedures {

// The favourite cultivars as the client sends them in "@IdList": "(12, 7, 31)". Read strictly:
// optional enclosing parentheses, decimal integers above 0 separated by commas, blanks around
// them. Nothing else, not even an empty pair of parentheses, is a list: nothing is returned.
// An empty or blank text is an empty list (every cultivar).
std::optional<QList<qint64>> parseIdList(const QString &text);

} // namespace Procedures
