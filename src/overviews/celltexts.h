#pragma once

#include <QString>
#include <QVariant>

// The texts that the purchase overviews show for amounts and prices.

// An amount as the statements show it: two decimals, 0 for a value that reads as no number.
QString TwoDecimals(const QVariant &Value);
// A price as the transaction overview shows it: empty for null, otherwise two decimals in at
// least five characters, blanks in front.
QString PaddedPrice(const QVariant &Value);
