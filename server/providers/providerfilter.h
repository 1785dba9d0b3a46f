#pragma once

#include "providers/fielddef.h"

#include <QCborArray>
#include <QString>

#include <optional>

namespace Providers {

// A provider filter as the client sets it, in one of the shapes the client builds:
//   ""                          every row;
//   "splselldate>=dd-mm-yyyy"   the row's sell date on or after that day (whole days);
//   "bidcommissionair=n", "trabuyerid=n", "srquserid=n"   the column equal to the integer.
// Blanks around the parts are allowed (the bid filter starts with one); names are compared
// without regard to case. Anything else is refused: the filter is never run as SQL.
class ProviderFilter
{
public:
    enum class Kind { All, DateOnOrAfter, ColumnEquals };

    // Throws std::invalid_argument with a text for the client when `text` is none of the shapes
    // or names a column that `fields` (the provider's row) does not have.
    static ProviderFilter parse(const QString &text, const FieldList &fields);

    Kind kind() const { return m_kind; }
    const QString &column() const { return m_column; }
    // ColumnEquals: the integer; DateOnOrAfter: the day number.
    qint64 value() const { return m_value; }
    // The user id the filter selects on, for the access check; none for the other shapes.
    std::optional<qint64> userId() const;

    // `row` holds one value per entry of `fields`; a null or missing value never matches.
    bool matches(const FieldList &fields, const QCborArray &row) const;

private:
    Kind m_kind = Kind::All;
    QString m_column;
    qint64 m_value = 0;
};

} // namespace Providers
