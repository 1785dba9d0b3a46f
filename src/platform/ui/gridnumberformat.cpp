/*
 * Formats a number through a pattern of up to three ;-separated sections. sections() cuts the
 * pattern, parse() reads one section into prefix, suffix and digit counts, and render() writes a
 * non-negative magnitude with those counts and the default locale's separators. gridFormatNumber
 * picks which section applies: the zero section when the value rounds to zero at the positive
 * section's decimals, the negative section for negatives, otherwise the positive section, adding a
 * "-" itself when there is no negative section.
 */
#include "platform/ui/gridnumberformat.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace {

// Splits at ; outside quotes.
QStringList sections(const QString &pattern)
{
    // Quote characters stay in each section's text so that parse() still sees the quoting; for
    // 0;"a;b" the result is two sections, the second still quoted.
    QStringList result;
    QString current;
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            current += c;
        } else if (c == u';') {
            result.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    result.append(current);
    return result;
}

struct Section
{
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
    bool hasDigits = false;
};

// Literal text met before the first digit character becomes the prefix. All later literal text,
// including any between digit characters, is gathered into the suffix; for "0 x 0" the suffix is "
// x ".
Section parse(const QString &text)
{
    Section s;
    bool afterPoint = false;
    bool seenDigit = false;
    QString literal;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#' || c == u'.' || c == u',') {
            if (!seenDigit) {
                s.prefix = literal;
                literal.clear();
            }
            seenDigit = true;
            if (c == u',') {
                s.thousands = true;
            } else if (c == u'.') {
                afterPoint = true;
            } else if (afterPoint) {
                ++s.maxDecimals;
                if (c == u'0')
                    s.minDecimals = s.maxDecimals;
            } else if (c == u'0') {
                ++s.minIntegerDigits;
            }
            // A section made only of "." or "," has no digits and renders as its literal text
            // alone.
            s.hasDigits = s.hasDigits || c == u'0' || c == u'#';
        } else {
            literal += c;
        }
    }
    if (seenDigit)
        s.suffix = literal;
    else
        s.prefix = literal;
    return s;
}

QString render(const Section &s, double magnitude)
{
    if (!s.hasDigits)
        return s.prefix + s.suffix;
    const QLocale locale;
    // QString::number always writes "." as its decimal point, so the split below is independent of
    // the locale. For "#,##0.0#" and 1234.5 the digits are "1234.50"; the fraction trims to "5"
    // and the integer part becomes "1" + separator + "234".
    QString digits = QString::number(magnitude, 'f', s.maxDecimals);
    QString intPart = digits.section(u'.', 0, 0);
    QString fracPart = digits.section(u'.', 1, 1);
    while (fracPart.size() > s.minDecimals && fracPart.endsWith(u'0'))
        fracPart.chop(1);
    // A lone "0" is dropped so that "#.##" renders 0.5 as ".5"; any 0 before the point restores it
    // through minIntegerDigits.
    if (intPart == u"0")
        intPart.clear();
    while (intPart.size() < s.minIntegerDigits)
        intPart.prepend(u'0');
    if (s.thousands && intPart.size() > 3) {
        const QString sep = locale.groupSeparator();
        // Inserting from the right keeps the lower indices valid.
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, sep);
    }
    QString result = s.prefix + intPart;
    if (!fracPart.isEmpty())
        result += locale.decimalPoint() + fracPart;
    return result + s.suffix;
}

} // namespace

QString gridFormatNumber(const QString &pattern, double value)
{
    if (!std::isfinite(value))
        return QString();
    if (pattern.isEmpty()) {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value, 'g', 15);
    }
    const QStringList parts = sections(pattern);
    const Section positive = parse(parts.value(0));
    if (parts.size() >= 3 && !parts.at(2).isEmpty()) {
        const Section zero = parse(parts.at(2));
        // The zero test uses the positive section's decimals: with "0.00;;\"none\"", 0.004 rounds
        // to 0 and shows as none.
        if (std::round(std::fabs(value) * std::pow(10.0, positive.maxDecimals)) == 0.0)
            return render(zero, 0.0);
    }
    if (value < 0) {
        if (parts.size() >= 2 && !parts.at(1).isEmpty())
            return render(parse(parts.at(1)), -value);
        const QString text = render(positive, -value);
        // A value that rounds to zero shows without a sign.
        if (std::round(-value * std::pow(10.0, positive.maxDecimals)) == 0.0)
            return text;
        return u'-' + text;
    }
    return render(positive, value);
}
