/*
 * Reads client SQL text into a ClientStatement in two passes. tokenize first turns the whole text
 * into names, whole and decimal numbers, quoted texts and a few symbols, refusing any other
 * character and the length limits up front. Parser then walks that token vector with an index, by
 * recursive descent: the SELECT list, the FROM object, an optional WITH (NOLOCK), a WHERE with OR
 * over AND over NOT, then ORDER BY. The vector always ends in an End token, so lookahead stops
 * there. Every refusal throws SqlRefused, naming a 1-based character position where there is one.
 */
#include "providers/clientstatement.h"

#include "providers/sqlrefused.h"

#include <limits>

namespace Providers {

namespace {

// A token's text is a view into the text given to tokenize, or into the static pairs below, so
// tokens must not outlive that string. name() copies names before they leave the parser.
struct Token
{
    enum class Kind { Name, Integer, Decimal, Text, Symbol, End };
    Kind kind = Kind::End;
    // As written, a view into the statement's text (a text literal with its quotes); read
    // without a copy of its own, so a refusal costs no allocation per token.
    QStringView text;
    QVariant value;         // a number's or a text literal's value
    qsizetype position = 0; // from 1
};

[[noreturn]] void refuse(const QString &why)
{
    throw SqlRefused(QStringLiteral("Onbekende SQL-opdracht: %1").arg(why));
}

// Only ASCII letters and underscore can start a name. Any other letter falls through to the symbol
// branch and is refused.
bool isNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Only what the client's statements hold: names, numbers, texts in single quotes and a few
// symbols. Every other character (other quotes, parameters, comments, ";", operators) ends the
// reading, so nothing that SQLite would read differently can pass.
std::vector<Token> tokenize(const QString &text)
{
    // The length is checked before scanning, so an overlong text costs no tokenising.
    if (text.size() > maxClientSqlLength)
        refuse(QStringLiteral("de tekst is langer dan %1 tekens").arg(maxClientSqlLength));
    std::vector<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (isBlank(c)) {
            ++i;
            continue;
        }
        Token t;
        // Positions are 1-based, so messages count characters the way a reader does.
        t.position = i + 1;
        if (isNameStart(c)) {
            qsizetype end = i + 1;
            while (end < n && (isNameStart(text.at(end)) || isDigit(text.at(end))))
                ++end;
            // A name longer than 128 characters is refused.
            if (end - i > 128)
                refuse(QStringLiteral("naam op positie %1 is te lang").arg(t.position));
            t.kind = Token::Kind::Name;
            t.text = QStringView(text).mid(i, end - i);
            i = end;
        } else if (isDigit(c) || (c == u'-' && i + 1 < n && isDigit(text.at(i + 1)))) {
            qsizetype end = i + 1;
            while (end < n && isDigit(text.at(end)))
                ++end;
            bool decimal = false;
            // A decimal needs a digit on both sides of the point: "1.5" is a Decimal, while "1."
            // reaches the check below and is refused.
            if (end + 1 < n && text.at(end) == u'.' && isDigit(text.at(end + 1))) {
                decimal = true;
                end += 2;
                while (end < n && isDigit(text.at(end)))
                    ++end;
            }
            // A number run straight into a letter, underscore or point, such as "12abc" or
            // "1.2.3", is refused rather than split into two tokens.
            if (end < n && (isNameStart(text.at(end)) || text.at(end) == u'.'))
                refuse(QStringLiteral("getal op positie %1 is onleesbaar").arg(t.position));
            t.text = QStringView(text).mid(i, end - i);
            bool ok = false;
            if (decimal) {
                t.kind = Token::Kind::Decimal;
                t.value = t.text.toDouble(&ok);
            } else {
                t.kind = Token::Kind::Integer;
                t.value = t.text.toLongLong(&ok);
            }
            // toLongLong fails beyond qint64's range, so 9223372036854775808 is refused here.
            if (!ok)
                refuse(QStringLiteral("getal op positie %1 is te groot").arg(t.position));
            i = end;
        } else if (c == u'\'') {
            QString value;
            qsizetype j = i + 1;
            // Two quotes in a row inside a text stand for one, so 'it''s' has the value it's.
            // Reaching the end of the text without a closing quote is refused.
            for (;; ++j) {
                if (j >= n)
                    refuse(
                        QStringLiteral("tekst op positie %1 is niet afgesloten").arg(t.position));
                if (text.at(j) == u'\'') {
                    if (j + 1 < n && text.at(j + 1) == u'\'') {
                        value.append(u'\'');
                        ++j;
                        continue;
                    }
                    break;
                }
                value.append(text.at(j));
            }
            // The limit applies to the value after doubled quotes are made single.
            if (value.size() > maxClientLiteralLength)
                refuse(QStringLiteral("tekst op positie %1 is langer dan %2 tekens")
                           .arg(t.position)
                           .arg(maxClientLiteralLength));
            t.kind = Token::Kind::Text;
            // The token's text keeps its quotes, while the value has them removed.
            t.text = QStringView(text).mid(i, j + 1 - i);
            t.value = value;
            i = j + 1;
        } else {
            // The two-character operators are tried first, so "<=" is one token rather than "<"
            // followed by "=".
            static const QString pairs[] = {QStringLiteral("<>"), QStringLiteral("!="),
                                            QStringLiteral("<="), QStringLiteral(">=")};
            t.kind = Token::Kind::Symbol;
            for (const QString &pair : pairs) {
                if (QStringView(text).mid(i, 2) == pair)
                    t.text = pair;
            }
            // A single-character symbol is taken only when no pair matched.
            if (t.text.isEmpty() && QStringLiteral("*,().=<>").contains(c))
                t.text = QStringView(text).mid(i, 1);
            if (t.text.isEmpty())
                refuse(QStringLiteral("teken \"%1\" op positie %2 hoort niet bij een opdracht "
                                      "van de client")
                           .arg(c)
                           .arg(t.position));
            i += t.text.size();
            // "!=" is stored as "<>", so later code sees one spelling. pairs is static, so the
            // view stays valid after this call.
            if (t.text == QLatin1String("!="))
                t.text = pairs[0];
        }
        tokens.push_back(std::move(t));
    }
    // The End token sits one past the last character. unexpected() reports it as the text running
    // out.
    Token end;
    end.position = n + 1;
    tokens.push_back(end);
    return tokens;
}

// These words cannot be object or column names. NOLOCK, ISNULL, datepart, dbo and HandHeldRemark
// are not on the list; they are recognised by context instead.
const char *const reservedWords[] = {"SELECT", "TOP",  "FROM",  "WITH", "WHERE", "AND",
                                     "OR",     "NOT",  "ORDER", "BY",   "ASC",   "DESC",
                                     "AS",     "NULL", "IS",    "IN",   "LIKE",  "UNION"};

class Parser
{
public:
    explicit Parser(const QString &text)
        : m_tokens(tokenize(text))
    {}

    ClientStatement statement()
    {
        ClientStatement s;
        expectWord("SELECT");
        // "TOP 10" and "TOP (10)" both give 10. The tokenizer reads "-1" as an Integer, so a
        // negative count needs this explicit check.
        if (acceptWord("TOP")) {
            const bool parenthesised = acceptSymbol("(");
            s.top = integer(QStringLiteral("een aantal na TOP"));
            if (*s.top < 0)
                refuse(QStringLiteral("TOP %1 is geen aantal").arg(*s.top));
            if (parenthesised)
                expectSymbol(")");
        }
        do
            s.items.append(selectItem());
        while (acceptSymbol(","));
        expectWord("FROM");
        s.object = name(QStringLiteral("een object na FROM"));
        // WITH (NOLOCK) is accepted and dropped; it leaves no trace in the statement.
        if (acceptWord("WITH")) {
            expectSymbol("(");
            expectWord("NOLOCK");
            expectSymbol(")");
        }
        // Depth starts at 0 for the outermost condition.
        if (acceptWord("WHERE"))
            s.where = orCondition(0);
        if (acceptWord("ORDER")) {
            expectWord("BY");
            do {
                OrderKey key;
                key.column = columnRef();
                // ASC is the default, so it is accepted and ignored.
                if (acceptWord("DESC"))
                    key.descending = true;
                else
                    acceptWord("ASC");
                s.orderBy.append(key);
            } while (acceptSymbol(","));
        }
        // Leftovers such as a second statement or a trailing word are refused.
        if (current().kind != Token::Kind::End)
            unexpected(QStringLiteral("het einde van de opdracht"));
        return s;
    }

private:
    const Token &current() const { return m_tokens[m_at]; }
    // Lookahead is clamped to the last token, End, so reading ahead at the end never leaves the
    // vector.
    const Token &next() const { return m_tokens[std::min(m_at + 1, m_tokens.size() - 1)]; }

    static bool isWord(const Token &t, const char *word)
    {
        return t.kind == Token::Kind::Name &&
               t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    static bool isReserved(const Token &t)
    {
        for (const char *word : reservedWords) {
            if (isWord(t, word))
                return true;
        }
        return false;
    }
    static bool isSymbol(const Token &t, const char *symbol)
    {
        return t.kind == Token::Kind::Symbol && t.text == QLatin1String(symbol);
    }

    [[noreturn]] void unexpected(const QString &expected) const
    {
        const Token &t = current();
        if (t.kind == Token::Kind::End)
            refuse(QStringLiteral("%1 verwacht, maar de tekst houdt op").arg(expected));
        // Only the first 40 characters of the token are shown in the message.
        const QStringView shown = t.text;
        refuse(QStringLiteral("%1 verwacht op positie %2, niet \"%3\"")
                   .arg(expected)
                   .arg(t.position)
                   .arg(shown.left(40)));
    }

    bool acceptWord(const char *word)
    {
        if (!isWord(current(), word))
            return false;
        ++m_at;
        return true;
    }
    void expectWord(const char *word)
    {
        if (!acceptWord(word))
            unexpected(QString::fromLatin1(word));
    }
    bool acceptSymbol(const char *symbol)
    {
        if (!isSymbol(current(), symbol))
            return false;
        ++m_at;
        return true;
    }
    void expectSymbol(const char *symbol)
    {
        if (!acceptSymbol(symbol))
            unexpected(QStringLiteral("\"%1\"").arg(QLatin1String(symbol)));
    }

    QString name(const QString &what)
    {
        // Reserved words are refused as names. The view is copied, so the result does not depend
        // on the tokenizer's buffer.
        if (current().kind != Token::Kind::Name || isReserved(current()))
            unexpected(what);
        return m_tokens[m_at++].text.toString();
    }

    qint64 integer(const QString &what)
    {
        // Only Integer tokens are accepted where a count or a user is needed; "1.0" is refused.
        if (current().kind != Token::Kind::Integer)
            unexpected(what);
        return m_tokens[m_at++].value.toLongLong();
    }

    bool atLiteral() const
    {
        const Token::Kind k = current().kind;
        return k == Token::Kind::Integer || k == Token::Kind::Decimal || k == Token::Kind::Text;
    }
    QVariant literal()
    {
        if (!atLiteral())
            unexpected(QStringLiteral("een getal of een tekst"));
        return m_tokens[m_at++].value;
    }

    ColumnRef columnRef()
    {
        ColumnRef ref;
        ref.name = name(QStringLiteral("een kolom"));
        if (acceptSymbol(".")) {
            ref.qualifier = ref.name;
            ref.name = name(QStringLiteral("een kolom"));
        }
        return ref;
    }

    // A "*" leaves the default Star kind. The optional "dbo." prefix is allowed only before
    // fnGetHandHeldRemark: "dbo.x" is refused although it looks like a qualified column. A name
    // fnGetHandHeldRemark without "(" still reads as a column.
    SelectItem selectItem()
    {
        SelectItem item;
        if (acceptSymbol("*"))
            return item;
        // [dbo.]fnGetHandHeldRemark(n, column) [AS] HandHeldRemark
        const bool dbo = isWord(current(), "dbo") && isSymbol(next(), ".");
        if (dbo)
            m_at += 2;
        if (isWord(current(), "fnGetHandHeldRemark") && isSymbol(next(), "(")) {
            m_at += 2;
            item.kind = SelectItem::Kind::Remark;
            item.remarkUser = integer(QStringLiteral("een gebruiker"));
            expectSymbol(",");
            item.column = columnRef();
            expectSymbol(")");
            acceptWord("AS");
            // The alias is required and must be HandHeldRemark; "AS" itself is optional.
            expectWord("HandHeldRemark");
            return item;
        }
        if (dbo)
            unexpected(QStringLiteral("fnGetHandHeldRemark"));
        item.kind = SelectItem::Kind::Column;
        item.column = columnRef();
        return item;
    }

    // OR binds looser than AND, and AND looser than NOT, so "a = 1 OR b = 2 AND c = 3" reads as a
    // = 1 OR (b = 2 AND c = 3). Only NOT and "(" raise the depth.
    Condition orCondition(int depth)
    {
        return joined(Condition::Kind::Or, "OR", [&] { return andCondition(depth); });
    }

    Condition andCondition(int depth)
    {
        return joined(Condition::Kind::And, "AND", [&] { return notCondition(depth); });
    }

    // One part, or the parts that `word` joins, read by `next`.
    template<typename Next>
    Condition joined(Condition::Kind kind, const char *word, Next next)
    {
        // A single part is returned unwrapped, so every And or Or condition built here has at
        // least two parts.
        Condition c = next();
        if (!isWord(current(), word))
            return c;
        Condition all;
        all.kind = kind;
        all.parts.push_back(std::move(c));
        while (acceptWord(word))
            all.parts.push_back(next());
        return all;
    }

    Condition notCondition(int depth)
    {
        // The depth counts NOTs and parentheses nested inside each other. Refusing at
        // maxClientNesting bounds the recursion both here and in the rewrite.
        if (depth >= maxClientNesting)
            refuse(QStringLiteral("de voorwaarde is dieper dan %1 niveaus genest")
                       .arg(maxClientNesting));
        if (acceptWord("NOT")) {
            Condition negation;
            negation.kind = Condition::Kind::Not;
            negation.parts.push_back(notCondition(depth + 1));
            return negation;
        }
        // A parenthesised group is parsed again from OR. The parentheses themselves are not
        // stored, because the rewrite adds its own around every And and Or.
        if (acceptSymbol("(")) {
            Condition inner = orCondition(depth + 1);
            expectSymbol(")");
            return inner;
        }
        return comparison();
    }

    ColumnExpr columnExpr()
    {
        ColumnExpr e;
        // ISNULL and datepart are functions only when "(" follows them; otherwise they read as
        // column names.
        if (isWord(current(), "ISNULL") && isSymbol(next(), "(")) {
            m_at += 2;
            e.form = ColumnExpr::Form::IsNull;
            e.column = columnRef();
            expectSymbol(",");
            e.fallback = literal();
            expectSymbol(")");
        } else if (isWord(current(), "datepart") && isSymbol(next(), "(")) {
            m_at += 2;
            e.form = ColumnExpr::Form::DatePart;
            // The part must come first inside the parentheses; once one part matches, the next
            // token is "," and the other words cannot match.
            for (const char *part : {"year", "month", "day"}) {
                if (acceptWord(part))
                    e.part = QString::fromLatin1(part);
            }
            if (e.part.isEmpty())
                unexpected(QStringLiteral("year, month of day"));
            expectSymbol(",");
            e.column = columnRef();
            expectSymbol(")");
        } else {
            e.column = columnRef();
        }
        return e;
    }

    QString comparisonOperator()
    {
        // "<" before "<=" is harmless, because the tokenizer already made "<=" a single token that
        // "<" does not match.
        for (const char *op : {"=", "<>", "<", "<=", ">", ">="}) {
            if (acceptSymbol(op))
                return QString::fromLatin1(op);
        }
        unexpected(QStringLiteral("=, <>, <, <=, > of >="));
    }

    Condition comparison()
    {
        // Comparisons are counted over the whole WHERE, before each is read, so the 65th is
        // refused.
        if (++m_comparisons > maxClientComparisons)
            refuse(QStringLiteral("meer dan %1 vergelijkingen").arg(maxClientComparisons));
        Condition c;
        Comparison &cmp = c.comparison;
        // A literal on the left sets literalFirst, so the rewrite writes "5 < x" in that same
        // order.
        if (atLiteral()) {
            cmp.literalFirst = true;
            cmp.literal = literal();
            cmp.op = comparisonOperator();
            cmp.column = columnExpr();
        } else {
            cmp.column = columnExpr();
            cmp.op = comparisonOperator();
            cmp.literal = literal();
        }
        return c;
    }

    std::vector<Token> m_tokens;
    // m_at indexes m_tokens. It advances only past a token that matched, and End never matches, so
    // it never moves beyond End.
    size_t m_at = 0;
    int m_comparisons = 0;
};

} // namespace

ClientStatement parseClientStatement(const QString &text)
{
    // The Parser is a temporary; `text` outlives it, which keeps the token views valid.
    return Parser(text).statement();
}

} // namespace Providers
