#pragma once

#include <QString>

// Compares two dotted versions part by part: -1 when a is older than b, 0 when equal, 1 when
// newer. Parts of digits compare as numbers (9.0.0.10 is newer than 9.0.0.3, of any length); a
// missing or empty part counts as 0 (5.4 equals 5.4.0.0); a pair in which a part is no number
// compares as text, character by character. Blanks around a version are ignored.
int CompareVersions(const QString &a, const QString &b);
