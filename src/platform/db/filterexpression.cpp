/*
 * Compiles a filter text into a tree once, then tests rows against it many times. The Lexer yields
 * tokens on demand, and the Parser pulls them one at a time. The Parser resolves each field name
 * through the caller's resolver, and reconcile converts each literal to the compared field's
 * domain at parse time. matches walks the resulting Node tree with evaluateNode, reading values
 * from the FilterRow by field index. Parentheses bind first, then comparisons and LIKE, then AND,
 * then OR, and a comparison or LIKE that meets a null value is false.
 */
#include "platform/db/filterexpression.h"

#include "platform/db/dataseterror.h"
#include "platform/rtl/datetime.h"

#include <QList>

#include <cmath>

namespace Db {

namespace {

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

// A value while evaluating: Booleans and dates count as numbers.
struct Val
{
    enum Kind { Null, Num, Text } kind = Null;
    double num = 0;
    QString text;
};

struct Operand
{
    enum Kind { Field, Upper, Literal } kind = Literal;
    FilterExpression::FieldInfo field; // Field
    std::shared_ptr<Operand> inner;    // Upper
    Val literal;                       // Literal
    QString tokenText;                 // a number literal as written
    bool truncateDays = false;         // a date-time field compared with a date: whole days

    // Decided from the parse-time shape, not from a value: UPPER always counts as text, a field by
    // its declared type, and a literal by its kind after parsing.
    bool isText() const
    {
        switch (kind) {
        case Field:
            return isTextType(field.type);
        case Upper:
            return true;
        case Literal:
            return literal.kind == Val::Text;
        }
        return false;
    }
};

struct Token
{
    enum Kind { End, Ident, Number, String, LParen, RParen, Compare } kind = End;
    QString text;
    Op op = Op::Eq;
    int pos = 0;
};

// pos is zero-based from the lexer, and the message shows it one-based, so an error at the first
// character reads position 1.
[[noreturn]] void syntaxError(int pos, const QString &what)
{
    throw DataSetError(
        QStringLiteral("Filter expression error at position %1: %2").arg(pos + 1).arg(what));
}

// Produces one token per next() call, skipping whitespace first. Past the end it keeps returning
// End at the text's length. It holds a reference to the text, so the text must outlive it.
class Lexer
{
public:
    explicit Lexer(const QString &text)
        : m_text(text)
    {}

    Token next()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
        Token t;
        t.pos = int(m_pos);
        if (m_pos >= m_text.size())
            return t;
        const QChar c = m_text[m_pos];
        if (c == QLatin1Char('(')) {
            ++m_pos;
            t.kind = Token::LParen;
        } else if (c == QLatin1Char(')')) {
            ++m_pos;
            t.kind = Token::RParen;
        } else if (c == QLatin1Char('=')) {
            ++m_pos;
            t.kind = Token::Compare;
            t.op = Op::Eq;
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>')) {
            ++m_pos;
            t.kind = Token::Compare;
            const QChar n = m_pos < m_text.size() ? m_text[m_pos] : QChar();
            if (c == QLatin1Char('<') && n == QLatin1Char('>')) {
                ++m_pos;
                t.op = Op::Ne;
            } else if (n == QLatin1Char('=')) {
                ++m_pos;
                t.op = c == QLatin1Char('<') ? Op::Le : Op::Ge;
            } else {
                t.op = c == QLatin1Char('<') ? Op::Lt : Op::Gt;
            }
        } else if (c == QLatin1Char('\'')) {
            // A quote inside a text is written twice, so 'O''Brien' yields O'Brien. Reaching the
            // end without a closing quote throws at the opening quote's position.
            t.kind = Token::String;
            ++m_pos;
            for (;;) {
                if (m_pos >= m_text.size())
                    syntaxError(t.pos, QStringLiteral("text without closing quote"));
                if (m_text[m_pos] == QLatin1Char('\'')) {
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == QLatin1Char('\'')) {
                        t.text += QLatin1Char('\'');
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                t.text += m_text[m_pos++];
            }
        } else if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')) {
            // Takes only digits and dots after the first character, and validity is left to
            // parseOperand, so '-' alone or '1.2.3' fail there. No exponent is read: 1e5 lexes as
            // 1 followed by the identifier e5.
            t.kind = Token::Number;
            const qsizetype start = m_pos++;
            while (m_pos < m_text.size() &&
                   (m_text[m_pos].isDigit() || m_text[m_pos] == QLatin1Char('.')))
                ++m_pos;
            t.text = m_text.mid(start, m_pos - start);
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            t.kind = Token::Ident;
            const qsizetype start = m_pos++;
            while (m_pos < m_text.size() &&
                   (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == QLatin1Char('_')))
                ++m_pos;
            t.text = m_text.mid(start, m_pos - start);
        } else {
            syntaxError(t.pos, QStringLiteral("unexpected character '%1'").arg(c));
        }
        return t;
    }

private:
    const QString &m_text;
    qsizetype m_pos = 0;
};

// Keywords are identifiers compared without case, so AND, And and and are the same word.
bool isWord(const Token &t, const char *word)
{
    return t.kind == Token::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

} // namespace

// And and Or use left and right, while Compare and Like use a and b. For a text field compared
// with a text literal, reconcile caches the literal's UTF-8, so evaluation compares the row's
// bytes directly without building a QString per row.
struct FilterExpression::Node
{
    enum Kind { And, Or, Compare, Like } kind = Compare;
    std::shared_ptr<const Node> left, right; // And, Or
    Op op = Op::Eq;                          // Compare
    Operand a, b;                            // Compare: a op b; Like: a like b
    QByteArray literalUtf8;                  // Compare of a text field with a text literal
    bool fieldTextWithLiteral = false;
};

namespace {

using Node = FilterExpression::Node;

// Recursive descent with one token of lookahead in m_tok. The constructor reads the first token,
// so each parse method starts with m_tok on its own first token. It holds references to the text
// and the resolver, so it must not outlive parse.
class Parser
{
public:
    Parser(const QString &text, const FilterExpression::Resolver &resolver)
        : m_lexer(text)
        , m_resolver(resolver)
    {
        advance();
    }

    std::shared_ptr<const Node> parseAll()
    {
        auto n = parseOr();
        // Every token must be consumed, so a stray ')' or two comparisons without AND or OR
        // between them is an error.
        if (m_tok.kind != Token::End)
            syntaxError(m_tok.pos,
                        QStringLiteral("unexpected '%1'")
                            .arg(m_tok.text.isEmpty() ? QStringLiteral(")") : m_tok.text));
        return n;
    }

private:
    void advance() { m_tok = m_lexer.next(); }

    // Left-associative: a or b or c builds Or(Or(a, b), c). Each side is a parseAnd, so AND binds
    // tighter: a or b and c means a or (b and c).
    std::shared_ptr<const Node> parseOr()
    {
        auto left = parseAnd();
        while (isWord(m_tok, "or")) {
            advance();
            auto n = std::make_shared<Node>();
            n->kind = Node::Or;
            n->left = left;
            n->right = parseAnd();
            left = n;
        }
        return left;
    }

    std::shared_ptr<const Node> parseAnd()
    {
        auto left = parsePrimary();
        while (isWord(m_tok, "and")) {
            advance();
            auto n = std::make_shared<Node>();
            n->kind = Node::And;
            n->left = left;
            n->right = parsePrimary();
            left = n;
        }
        return left;
    }

    std::shared_ptr<const Node> parsePrimary()
    {
        if (m_tok.kind == Token::LParen) {
            advance();
            // Parentheses restart at parseOr, which is how a grouped OR can sit inside an AND.
            auto n = parseOr();
            if (m_tok.kind != Token::RParen)
                syntaxError(m_tok.pos, QStringLiteral("')' expected"));
            advance();
            return n;
        }
        return parseComparison();
    }

    std::shared_ptr<const Node> parseComparison()
    {
        auto n = std::make_shared<Node>();
        // The start of the left operand, so that type errors found after both sides are parsed
        // point at the start of the comparison.
        const int pos = m_tok.pos;
        n->a = parseOperand();
        if (isWord(m_tok, "like")) {
            advance();
            n->kind = Node::Like;
            n->b = parseOperand();
            // LIKE skips reconcile, so a number literal stays a number and fails this check.
            if (!n->a.isText() || !n->b.isText())
                syntaxError(pos, QStringLiteral("LIKE compares texts"));
            return n;
        }
        if (m_tok.kind != Token::Compare)
            syntaxError(m_tok.pos, QStringLiteral("comparison expected"));
        n->op = m_tok.op;
        advance();
        n->b = parseOperand();
        reconcile(*n, pos);
        return n;
    }

    Operand parseOperand()
    {
        Operand o;
        const Token t = m_tok;
        switch (t.kind) {
        case Token::String:
            o.literal.kind = Val::Text;
            o.literal.text = t.text;
            advance();
            return o;
        case Token::Number: {
            bool ok = false;
            o.literal.num = t.text.toDouble(&ok);
            if (!ok)
                syntaxError(t.pos, QStringLiteral("'%1' is no number").arg(t.text));
            o.literal.kind = Val::Num;
            o.tokenText = t.text;
            advance();
            return o;
        }
        case Token::Ident:
            // true and false become the numbers 1 and 0. tokenText keeps True or False so that,
            // against a text field, reconcile turns them into those words. Neither word can name a
            // field.
            if (isWord(t, "true") || isWord(t, "false")) {
                o.literal.kind = Val::Num;
                o.literal.num = isWord(t, "true") ? 1 : 0;
                o.tokenText = o.literal.num != 0 ? QStringLiteral("True") : QStringLiteral("False");
                advance();
                return o;
            }
            if (isWord(t, "upper")) {
                advance();
                // UPPER counts as a function only when '(' follows. Otherwise the word has already
                // been consumed and is resolved below as a field name.
                if (m_tok.kind == Token::LParen) {
                    advance();
                    o.kind = Operand::Upper;
                    o.inner = std::make_shared<Operand>(parseOperand());
                    if (!o.inner->isText())
                        syntaxError(t.pos, QStringLiteral("UPPER takes a text"));
                    if (m_tok.kind != Token::RParen)
                        syntaxError(m_tok.pos, QStringLiteral("')' expected"));
                    advance();
                    return o;
                }
                // A field that happens to be called upper.
            } else if (isWord(t, "and") || isWord(t, "or") || isWord(t, "like")) {
                syntaxError(t.pos, QStringLiteral("value expected before '%1'").arg(t.text));
            } else {
                advance();
            }
            // An unknown name or a Blob field fails at parse time, so evaluation never meets
            // either.
            if (const auto f = m_resolver(t.text)) {
                o.kind = Operand::Field;
                o.field = *f;
                if (f->type == FieldType::Blob)
                    syntaxError(t.pos, QStringLiteral("field '%1' cannot be compared").arg(t.text));
                return o;
            }
            syntaxError(t.pos, QStringLiteral("unknown field '%1'").arg(t.text));
        case Token::End:
            syntaxError(t.pos, QStringLiteral("value expected at the end"));
        default:
            syntaxError(t.pos, QStringLiteral("value expected"));
        }
    }

    // Brings a literal to the domain of the field it is compared with, once, at parse time.
    void reconcile(Node &n, int pos)
    {
        // Only a bare field against a bare literal is reconciled. An UPPER operand is neither, so
        // UPPER(name) = 'X' only gets the text-versus-number check at the end.
        Operand *field =
            n.a.kind == Operand::Field ? &n.a : (n.b.kind == Operand::Field ? &n.b : nullptr);
        Operand *lit =
            n.a.kind == Operand::Literal ? &n.a : (n.b.kind == Operand::Literal ? &n.b : nullptr);
        if (field && lit) {
            const FieldType ft = field->field.type;
            // The literal must parse as a date and becomes its whole-day number. The field is then
            // truncated when read, so a row stamped later on the same day still equals that date.
            if (ft == FieldType::DateTime && lit->literal.kind == Val::Text) {
                const auto date = Rtl::parseDate(lit->literal.text);
                if (!date)
                    syntaxError(pos, QStringLiteral("'%1' is no date").arg(lit->literal.text));
                lit->literal = Val{Val::Num, double(date->wholeDays()), {}};
                field->truncateDays = true;
            } else if (!isTextType(ft) && lit->literal.kind == Val::Text) {
                bool ok = false;
                const QString t = lit->literal.text.trimmed();
                double v = t.toDouble(&ok);
                if (!ok && ft == FieldType::Boolean) {
                    ok = t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                         t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
                    v = t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ? 1 : 0;
                }
                if (!ok)
                    syntaxError(pos, QStringLiteral("'%1' does not fit a %2 field")
                                         .arg(lit->literal.text, Net::dataTypeName(ft)));
                lit->literal = Val{Val::Num, v, {}};
            } else if (isTextType(ft) && lit->literal.kind == Val::Num) {
                // The number is used as it was written, so 007 compares as the text '007' and not
                // as '7'.
                lit->literal = Val{Val::Text, 0, lit->tokenText};
            }
            if (isTextType(ft) && lit->literal.kind == Val::Text) {
                n.fieldTextWithLiteral = true;
                n.literalUtf8 = lit->literal.text.toUtf8();
                // 'M' < name is stored as name > 'M', so evaluateNode can always read the field
                // from a.
                if (&n.a != field) { // keep the field on the left
                    std::swap(n.a, n.b);
                    n.op = n.op == Op::Lt   ? Op::Gt
                           : n.op == Op::Gt ? Op::Lt
                           : n.op == Op::Le ? Op::Ge
                           : n.op == Op::Ge ? Op::Le
                                            : n.op;
                }
            }
            return;
        }
        // Field against field, literal against literal, or anything with UPPER: the two sides only
        // have to agree on text versus number.
        if (n.a.isText() != n.b.isText())
            syntaxError(pos, QStringLiteral("a text is compared with a number"));
    }

    Lexer m_lexer;
    const FilterExpression::Resolver &m_resolver;
    Token m_tok;
};

// Text fields are decoded from the row's UTF-8 bytes. Every other field type is read as a number,
// truncated to whole days when reconcile marked it.
Val evaluate(const Operand &o, const FilterRow &row)
{
    switch (o.kind) {
    case Operand::Literal:
        return o.literal;
    case Operand::Upper: {
        Val v = evaluate(*o.inner, row);
        if (v.kind == Val::Text)
            v.text = v.text.toUpper();
        return v;
    }
    case Operand::Field: {
        const int f = o.field.index;
        if (row.isNull(f))
            return {};
        if (isTextType(o.field.type)) {
            const QByteArrayView b = row.utf8(f);
            return Val{Val::Text, 0, QString::fromUtf8(b.data(), b.size())};
        }
        double v = row.number(f);
        if (o.truncateDays)
            v = std::trunc(v);
        return Val{Val::Num, v, {}};
    }
    }
    return {};
}

// Used with QString, double and QByteArrayView, each with its own ordering.
template<typename T>
bool compare(Op op, const T &a, const T &b)
{
    switch (op) {
    case Op::Eq:
        return a == b;
    case Op::Ne:
        return a != b;
    case Op::Lt:
        return a < b;
    case Op::Gt:
        return a > b;
    case Op::Le:
        return a <= b;
    case Op::Ge:
        return a >= b;
    }
    return false;
}

// Matches the whole of s against p, where '%' stands for any run of characters, including none,
// and '_' for exactly one. Other characters must be equal, including case. After a mismatch, the
// last '%' absorbs one more character and matching retries. Example: 'abcbd' against 'a%bd' first
// lets % absorb nothing, matches 'b', then fails at 'c'. The % then grows until 'bd' lines up at
// the end.
bool likeMatch(QStringView s, QStringView p)
{
    qsizetype si = 0, pi = 0, starP = -1, starS = 0;
    while (si < s.size()) {
        if (pi < p.size() &&
            (p[pi] == QLatin1Char('_') || (p[pi] != QLatin1Char('%') && p[pi] == s[si]))) {
            ++si;
            ++pi;
        } else if (pi < p.size() && p[pi] == QLatin1Char('%')) {
            starP = pi++;
            starS = si;
        } else if (starP >= 0) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    // Trailing '%' signs can match an empty rest, so 'abc' matches 'abc%'.
    while (pi < p.size() && p[pi] == QLatin1Char('%'))
        ++pi;
    return pi == p.size();
}

bool evaluateNode(const Node &n, const FilterRow &row)
{
    switch (n.kind) {
    case Node::And:
        // AND and OR short-circuit, so the right side is not evaluated once the left side decides
        // the result.
        return evaluateNode(*n.left, row) && evaluateNode(*n.right, row);
    case Node::Or:
        return evaluateNode(*n.left, row) || evaluateNode(*n.right, row);
    case Node::Like: {
        const Val a = evaluate(n.a, row);
        const Val b = evaluate(n.b, row);
        if (a.kind != Val::Text || b.kind != Val::Text)
            return false;
        return likeMatch(a.text, b.text);
    }
    case Node::Compare:
        if (n.fieldTextWithLiteral) {
            // The field is known to be in a, because reconcile swapped it there. A null field
            // fails every comparison, including <>.
            const int f = n.a.field.index;
            if (row.isNull(f))
                return false;
            return compare(n.op, row.utf8(f), QByteArrayView(n.literalUtf8));
        }
        const Val a = evaluate(n.a, row);
        const Val b = evaluate(n.b, row);
        if (a.kind == Val::Null || b.kind == Val::Null)
            return false;
        // Both sides share a kind here, because the parse-time checks let text meet only text.
        if (a.kind == Val::Text)
            return compare(n.op, a.text, b.text);
        return compare(n.op, a.num, b.num);
    }
    return false;
}

} // namespace

FilterExpression FilterExpression::parse(const QString &text, const Resolver &resolver)
{
    FilterExpression e;
    // Blank text leaves the expression without a root.
    if (text.trimmed().isEmpty())
        return e;
    Parser p(text, resolver);
    e.m_root = p.parseAll();
    return e;
}

bool FilterExpression::matches(const FilterRow &row) const
{
    // An expression without a root accepts every row.
    return !m_root || evaluateNode(*m_root, row);
}

} // namespace Db
