/*
 * Parses strict decimal text into qint64, checking for overflow before each step. parseInt32
 * reuses it and then refuses values outside int's range.
 */
#include "platform/rtl/integers.h"

#include <limits>

namespace Rtl {

std::optional<qint64> parseInt64(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i == text.size())
        return std::nullopt;
    // Accumulate as a negative number so that the most negative value fits too.
    qint64 value = 0;
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // This keeps value * 10 - digit at or above min. Division truncates toward zero, which
        // rounds this negative bound upward.
        if (value < (min + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // "9223372036854775808" accumulates exactly to min, whose negation does not fit in qint64,
        // so it is refused. With a "-" in front it is returned as min.
        if (value == min)
            return std::nullopt;
        value = -value;
    }
    return value;
}

std::optional<int> parseInt32(QStringView text)
{
    const auto value = parseInt64(text);
    if (!value || *value < std::numeric_limits<int>::min() ||
        *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*value);
}

} // namespace Rtl
