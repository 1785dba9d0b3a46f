#pragma once

#include <QString>

#include <functional>

// Texts built from the condition-id lists that lots and demands carry (";12;15;").

// The text in lower case with its first character in upper case. Only A to Z and a to z change
// case, so an accented letter keeps the case it had.
QString CapitalizeFirst(const QString &text);

// Looks up the description of one condition id; -1 stands for an item that is no number.
using ConditionDescriber = std::function<QString(int id)>;

// One line per described condition, each preceded by a carriage return and line feed, so a
// non-empty result begins with a line break. Characters after the last ";" are ignored, and ids
// without a description are left out. A failure of the describer gives "?".
QString FormatQualityText(const QString &conditionList, const ConditionDescriber &describe);
