#pragma once

#include <QString>

// Number patterns as the grid's display formats and footer formats write them:
// up to three sections "positive;negative;zero"; 0 a digit always shown, # a digit shown when
// needed, the first . the decimal point, a , anywhere asks for thousands separators, text in
// quotes and any other character are copied. A negative value with no negative section gets a
// leading "-". An empty pattern gives the general format (15 significant digits). Separators are
// those of the default QLocale.
QString gridFormatNumber(const QString &pattern, double value);
