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
    QString value; // Like: % is any run of characters, _ any one character; case-sensitive

    friend bool operator==(const GridFilterCondition &, const GridFilterCondition &) = default;
};

struct GridFilter
{
    enum class Join { And, Or };

    Join join = Join::And;
    QList<GridFilterCondition> conditions;

    bool isEmpty() const { return conditions.isEmpty(); }
    QStringList columns() const; // the columns that conditions name, in first-use order
    QList<GridFilterCondition> conditionsOn(const QString &column) const;
    void removeColumn(const QString &column);

    friend bool operator==(const GridFilter &, const GridFilter &) = default;
};

// SQL-style like: % matches any run (also empty), _ exactly one character; exact case.
bool gridLikeMatch(QStringView text, QStringView pattern);
