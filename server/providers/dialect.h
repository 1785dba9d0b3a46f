#pragma once

#include "core/servererror.h"

#include <QString>

namespace Providers {

// SQL text the server refuses; what() is the text the client receives.
class SqlRefused : public Server::ServerError
{
public:
    explicit SqlRefused(const QString &text)
        : ServerError(text)
    {}
};

// Turns the SQL Server forms the client writes into SQLite's, outside string literals and
// comments, leaving everything else as written:
// - "WITH (NOLOCK)" after a table or view is dropped;
// - "dbo." before a name is dropped;
// - "ISNULL(" becomes "IFNULL(" (ISNULL is an operator in SQLite);
// - "SELECT TOP n ..." (or "TOP (n)") at the start becomes "SELECT ... LIMIT n";
// - "datepart(year|month|day, x)" becomes the whole number of x's year, month or day, x being a
//   day number since 30-12-1899;
// - "[name]" becomes "name" in double quotes.
// GETDATE() needs no translation: the server registers it as a function.
// Throws SqlRefused for text that does not tokenise (an unterminated literal) or for a datepart
// part other than year, month or day.
QString translateSqlServerDialect(const QString &sql);

// True when `word` stands in the SQL text as a keyword or a bare name, not inside a string literal,
// a quoted name or a comment. Throws SqlRefused for text that does not tokenise.
bool containsWord(const QString &sql, QLatin1String word);

} // namespace Providers
