#pragma once

#include <QStringView>

#include <optional>

namespace Rtl {

// Strict decimal integers: an optional "+" or "-" and at least one digit 0-9, nothing else (no
// blanks, no hexadecimal, no separators). A value that does not fit is refused, never wrapped.
std::optional<qint64> parseInt64(QStringView text);
std::optional<int> parseInt32(QStringView text);

} // namespace Rtl
