#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The grid's own row filter, over the cells' display texts. Conditions on one column are
// alternatives (joined by OR); the columns are joined by `join`. An empty filter passes every row.
struct GridFilterCondition
{
    enum class Op { Equal, Like };

    QString column; // the column's name
    Op op = Op::Equal;
    QString value; // Like: % is any run of characters, _ any one character

    friend bool operator==(const GridFilterCondition &, const GridFilterCondition &) = default;
};

struct GridFilter
{
    enum class Join { And, Or };

    Join join = Join::And;
    QList<GridFilterCondition> conditions;
    // How texts compare: exact case unless a window searches by what the user types.
    Qt::CaseSensitivity caseSensitivity = Qt::CaseSensitive;

    bool isEmpty() const { return conditions.isEmpty(); }
    QStringList columns() const; // the columns that conditions name, in first-use order
    QList<GridFilterCondition> conditionsOn(const QString &column) const;
    void removeColumn(const QString &column);

    friend bool operator==(const GridFilter &, const GridFilter &) = default;
};

// SQL-style like: % matches any run (also empty), _ exactly one character.
bool gridLikeMatch(QStringView text, QStringView pattern,
                   Qt::CaseSensitivity cs = Qt::CaseSensitive);
// One condition on a cell's display text.
bool gridConditionMatch(const GridFilterCondition &condition, QStringView text,
                        Qt::CaseSensitivity cs);
