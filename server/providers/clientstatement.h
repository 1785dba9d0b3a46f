#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace Providers {

// One of the client's own SQL statements, read from its text by parseClientStatement: the only
// form in which client SQL reaches the server's database (see clientsql.h). Names are as the
// client wrote them; literals are values (qint64, double or QString), never text to paste.

struct ColumnRef
{
    QString qualifier; // the object's name before a ".", or empty
    QString name;
};

// A column as a condition reads it: plain, "ISNULL(column, literal)" or
// "datepart(year|month|day, column)".
struct ColumnExpr
{
    enum class Form { Plain, IsNull, DatePart };
    Form form = Form::Plain;
    ColumnRef column;
    QVariant fallback; // IsNull
    QString part;      // DatePart: "year", "month" or "day"
};

// "column op literal" or "literal op column"; op is =, <>, <, <=, > or >= ("!=" reads as "<>").
struct Comparison
{
    ColumnExpr column;
    QString op;
    QVariant literal;
    bool literalFirst = false;
};

struct Condition
{
    enum class Kind { Compare, And, Or, Not };
    Kind kind = Kind::Compare;
    Comparison comparison;        // Compare
    std::vector<Condition> parts; // And, Or: two or more; Not: one
};

struct SelectItem
{
    enum class Kind { Star, Column, Remark };
    Kind kind = Kind::Star;
    ColumnRef column;      // Column; Remark: the lot column it takes
    qint64 remarkUser = 0; // Remark: "fnGetHandHeldRemark(user, lot) HandHeldRemark"
};

struct OrderKey
{
    ColumnRef column;
    bool descending = false;
};

struct ClientStatement
{
    std::optional<qint64> top; // "SELECT TOP n"
    QList<SelectItem> items;
    QString object;
    std::optional<Condition> where;
    QList<OrderKey> orderBy;
};

// The bounds that keep a statement cheap to read and to run.
constexpr int maxClientSqlLength = 10000; // characters of text
constexpr int maxClientComparisons = 64;  // in one WHERE
constexpr int maxClientNesting = 16;      // parentheses and NOTs inside each other
constexpr int maxClientLiteralLength = 255;

// Reads client SQL text as one statement of the client's family:
//
//   SELECT [TOP n] item {, item} FROM object [WITH (NOLOCK)] [WHERE condition]
//          [ORDER BY column [ASC|DESC] {, column [ASC|DESC]}]
//   item      := * | column | [dbo.]fnGetHandHeldRemark(n, column) [AS] HandHeldRemark
//   condition := condition OR condition | condition AND condition | NOT condition
//              | (condition) | operand op literal | literal op operand
//   operand   := column | ISNULL(column, literal) | datepart(year|month|day, column)
//   column    := name | object.name
//   literal   := a whole or decimal number (an optional "-" before it) or a text in '...'
//
// Keywords and names in any case, blanks and line breaks between the parts. Nothing else: no
// other quotes, parameters, comments, functions, operators, joins, subqueries or a ";". Throws
// SqlRefused ("Onbekende SQL-opdracht: ...") for any other text. Whether the object and its
// columns exist is for the rewrite to check.
ClientStatement parseClientStatement(const QString &text);

} // namespace Providers
