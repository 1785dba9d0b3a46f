/*
 * Translates SQL Server-flavoured query text into SQLite syntax by tokenizing it and re-emitting
 * the tokens with targeted rewrites. tokenize keeps whitespace as tokens, folds comments into one
 * space and turns [name] into a double-quoted name. translateSqlServerDialect moves a leading TOP
 * n to a trailing LIMIT n and keeps a final semicolon last. render drops WITH (NOLOCK) and dbo.
 * prefixes, renames ISNULL( to IFNULL( and turns datepart calls into strftime, recursing into
 * their arguments. Text the tokenizer cannot close throws SqlRefused; containsWord reuses the
 * tokenizer so words inside strings, quoted names and comments never count.
 */
#include "providers/dialect.h"

#include <QList>

#include <algorithm>

namespace Providers {

namespace {

enum class TokenKind { Space, Word, Number, String, Quoted, Punct };

// `text` is the exact source slice, except for comments (one space) and bracketed names
// (re-quoted), so joining all texts rebuilds the query.
struct Token
{
    TokenKind kind;
    QString text;

    bool isWord(QLatin1String word) const
    {
        return kind == TokenKind::Word && text.compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isPunct(QChar c) const
    {
        return kind == TokenKind::Punct && text.size() == 1 && text[0] == c;
    }
};

// Letting @ and # start a word keeps names like @id or #tmp as one Word token, while $ may only
// continue one. A digit never starts a word, so 12abc becomes a Number.
bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'@' || c == u'#';
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'@' || c == u'#';
}

QList<Token> tokenize(const QString &sql)
{
    QList<Token> tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace())
                ++i;
            tokens.append({TokenKind::Space, sql.mid(start, i - start)});
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
            tokens.append({TokenKind::Space, QStringLiteral(" ")});
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                throw SqlRefused(QStringLiteral("Onafgesloten commentaar in de SQL-tekst"));
            i = end + 2;
            tokens.append({TokenKind::Space, QStringLiteral(" ")});
        } else if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            ++i;
            for (;;) {
                if (i >= n)
                    throw SqlRefused(QStringLiteral("Onafgesloten tekst of naam in de SQL-tekst"));
                if (sql[i] == close) {
                    if (close != u']' && i + 1 < n && sql[i + 1] == close) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            // Any double quote inside the brackets is doubled so the result is a valid
            // double-quoted name: [a"b] becomes "a""b".
            if (c == u'[') {
                QString name = sql.mid(start + 1, i - start - 2);
                name.replace(u'"', QLatin1String("\"\""));
                tokens.append({TokenKind::Quoted, u'"' + name + u'"'});
            } else {
                tokens.append({c == u'\'' ? TokenKind::String : TokenKind::Quoted,
                               sql.mid(start, i - start)});
            }
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
            while (i < n && (sql[i].isLetterOrNumber() || sql[i] == u'.'))
                ++i;
            tokens.append({TokenKind::Number, sql.mid(start, i - start)});
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(sql[i]))
                ++i;
            tokens.append({TokenKind::Word, sql.mid(start, i - start)});
        } else {
            ++i;
            tokens.append({TokenKind::Punct, QString(c)});
        }
    }
    return tokens;
}

// Index of the next token at or after `from` that is not blank; tokens.size() when none.
qsizetype nextSolid(const QList<Token> &tokens, qsizetype from)
{
    while (from < tokens.size() && tokens[from].kind == TokenKind::Space)
        ++from;
    return from;
}

// "WITH ( NOLOCK )": the index just past it, or -1.
qsizetype matchNoLock(const QList<Token> &tokens, qsizetype at)
{
    // The caller must pass `at` below tokens.size(). Blanks may sit between all four parts, and
    // any letter case matches.
    if (!tokens[at].isWord(QLatin1String("WITH")))
        return -1;
    qsizetype i = nextSolid(tokens, at + 1);
    if (i >= tokens.size() || !tokens[i].isPunct(u'('))
        return -1;
    i = nextSolid(tokens, i + 1);
    if (i >= tokens.size() || !tokens[i].isWord(QLatin1String("NOLOCK")))
        return -1;
    i = nextSolid(tokens, i + 1);
    if (i >= tokens.size() || !tokens[i].isPunct(u')'))
        return -1;
    return i + 1;
}

QString datepartFormat(const Token &part)
{
    // yy also maps to the four-digit %Y. Matching ignores case, so MONTH and Month both work; any
    // other part throws.
    static const QList<std::pair<QLatin1String, QLatin1String>> parts = {
        {QLatin1String("year"), QLatin1String("%Y")}, {QLatin1String("yyyy"), QLatin1String("%Y")},
        {QLatin1String("yy"), QLatin1String("%Y")},   {QLatin1String("month"), QLatin1String("%m")},
        {QLatin1String("mm"), QLatin1String("%m")},   {QLatin1String("m"), QLatin1String("%m")},
        {QLatin1String("day"), QLatin1String("%d")},  {QLatin1String("dd"), QLatin1String("%d")},
        {QLatin1String("d"), QLatin1String("%d")},
    };
    for (const auto &[name, format] : parts) {
        if (part.isWord(name))
            return format;
    }
    throw SqlRefused(QStringLiteral("datepart kent %1 niet (year, month of day)").arg(part.text));
}

// Rewrites the token list from `from` on into text, recursing into datepart arguments.
QString render(const QList<Token> &tokens, qsizetype from, qsizetype to);

// "datepart ( part , expr )" starting at `at`: the rewritten text, and `end` just past it.
QString renderDatepart(const QList<Token> &tokens, qsizetype at, qsizetype to, qsizetype &end)
{
    qsizetype open = nextSolid(tokens, at + 1);
    if (open >= to || !tokens[open].isPunct(u'('))
        throw SqlRefused(QStringLiteral("datepart zonder argumenten"));
    const qsizetype partAt = nextSolid(tokens, open + 1);
    if (partAt >= to)
        throw SqlRefused(QStringLiteral("datepart zonder argumenten"));
    const QString format = datepartFormat(tokens[partAt]);
    const qsizetype comma = nextSolid(tokens, partAt + 1);
    if (comma >= to || !tokens[comma].isPunct(u','))
        throw SqlRefused(QStringLiteral("datepart verwacht een deel en een waarde"));
    // depth starts at 1 for the opening parenthesis, so parentheses nested inside the value do not
    // end the scan early.
    int depth = 1;
    qsizetype i = comma + 1;
    for (; i < to; ++i) {
        if (tokens[i].isPunct(u'('))
            ++depth;
        else if (tokens[i].isPunct(u')') && --depth == 0)
            break;
    }
    if (i >= to)
        throw SqlRefused(QStringLiteral("Haakjes na datepart kloppen niet"));
    // Example: datepart(month, splselldate) becomes CAST(strftime('%m', (splselldate) + 2415018.5)
    // AS INTEGER). The value is rendered recursively, so ISNULL or datepart inside it is rewritten
    // too, and the CAST turns strftime's text such as 07 into 7.
    end = i + 1;
    // 2415018.5 is the Julian day of 30-12-1899 00:00.
    return QStringLiteral("CAST(strftime('%1', (%2) + 2415018.5) AS INTEGER)")
        .arg(format, render(tokens, comma + 1, i).trimmed());
}

QString render(const QList<Token> &tokens, qsizetype from, qsizetype to)
{
    QString out;
    qsizetype i = from;
    while (i < to) {
        const Token &t = tokens[i];
        // The check past <= to stops a WITH (NOLOCK) that would run beyond the range being
        // rendered, such as the end of a datepart argument, from being swallowed. A matched hint
        // is replaced by one space.
        if (const qsizetype past = matchNoLock(tokens, i); past > 0 && past <= to) {
            out += u' ';
            i = past;
            continue;
        }
        // Only dbo followed directly by a dot and a name, with no blanks, is dropped together with
        // its dot: dbo.tblSex renders as tblSex.
        if (t.isWord(QLatin1String("dbo"))) {
            const qsizetype dot = i + 1;
            if (dot < to && tokens[dot].isPunct(u'.') && dot + 1 < to &&
                (tokens[dot + 1].kind == TokenKind::Word ||
                 tokens[dot + 1].kind == TokenKind::Quoted)) {
                i = dot + 1;
                continue;
            }
        }
        // Only the function form is renamed, so a column named isnull with no parenthesis after it
        // is left alone. Only the word itself is replaced; the blanks and parenthesis after it are
        // emitted by later iterations.
        if (t.isWord(QLatin1String("ISNULL"))) {
            const qsizetype open = nextSolid(tokens, i + 1);
            if (open < to && tokens[open].isPunct(u'(')) {
                out += QLatin1String("IFNULL");
                ++i;
                continue;
            }
        }
        if (t.isWord(QLatin1String("datepart"))) {
            qsizetype end = i;
            out += renderDatepart(tokens, i, to, end);
            i = end;
            continue;
        }
        out += t.text;
        ++i;
    }
    return out;
}

} // namespace

// Example: SELECT TOP (5) a FROM t; loses TOP, the parentheses and the 5, keeping the blanks on
// either side, and becomes SELECT  a FROM t LIMIT 5; with two spaces after SELECT. Only a TOP
// right after the first SELECT and an optional DISTINCT is moved.
QString translateSqlServerDialect(const QString &sql)
{
    QList<Token> tokens = tokenize(sql);

    // "SELECT [DISTINCT] TOP n" / "TOP (n)" at the start: dropped here, LIMIT n added at the end.
    QString limit;
    qsizetype first = nextSolid(tokens, 0);
    if (first < tokens.size() && tokens[first].isWord(QLatin1String("SELECT"))) {
        qsizetype top = nextSolid(tokens, first + 1);
        if (top < tokens.size() && tokens[top].isWord(QLatin1String("DISTINCT")))
            top = nextSolid(tokens, top + 1);
        if (top < tokens.size() && tokens[top].isWord(QLatin1String("TOP"))) {
            qsizetype count = nextSolid(tokens, top + 1);
            bool parenthesised = false;
            if (count < tokens.size() && tokens[count].isPunct(u'(')) {
                parenthesised = true;
                count = nextSolid(tokens, count + 1);
            }
            bool ok = false;
            // A Number token such as 1e3 or 5.0 does not parse as a whole number, so it is
            // refused.
            const qint64 n = count < tokens.size() && tokens[count].kind == TokenKind::Number
                                 ? tokens[count].text.toLongLong(&ok)
                                 : 0;
            if (!ok || n < 0)
                throw SqlRefused(QStringLiteral("TOP verwacht een geheel getal"));
            qsizetype past = count + 1;
            if (parenthesised) {
                past = nextSolid(tokens, past);
                if (past >= tokens.size() || !tokens[past].isPunct(u')'))
                    throw SqlRefused(QStringLiteral("TOP verwacht een geheel getal"));
                ++past;
            }
            tokens.remove(top, past - top);
            limit = QStringLiteral(" LIMIT %1").arg(n);
        }
    }

    // A trailing ";" stays after the LIMIT.
    qsizetype end = tokens.size();
    // Trailing blanks are dropped from the output, and a final ; is split off so LIMIT can go
    // before it.
    while (end > 0 && tokens[end - 1].kind == TokenKind::Space)
        --end;
    QString tail;
    if (end > 0 && tokens[end - 1].isPunct(u';')) {
        --end;
        tail = QStringLiteral(";");
    }
    return render(tokens, 0, end) + limit + tail;
}

// Like tokenize, this throws SqlRefused for an unclosed comment, string or quoted name, even
// though it only searches.
bool containsWord(const QString &sql, QLatin1String word)
{
    const QList<Token> tokens = tokenize(sql);
    return std::any_of(tokens.cbegin(), tokens.cend(),
                       [word](const Token &token) { return token.isWord(word); });
}

} // namespace Providers
