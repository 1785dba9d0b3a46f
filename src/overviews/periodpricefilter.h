#pragma once

#include <QList>
#include <QString>

// The text typed in one filter edit of the period price window, and the column it narrows.
struct FilterEditText
{
    QString column;
    QString text;
};

// The dataset filter that the period price window's edits ask for: per edit that holds more than
// blanks, " UPPER(column) like " and the quoted pattern "%TEXT%" (the letters a to z in capitals,
// the blanks typed kept, a quote doubled so that it stays inside the pattern), joined by " AND ".
// "%" and "_" typed act as the filter's wildcards. Empty when no edit holds text.
QString PeriodPriceFilter(const QList<FilterEditText> &Edits);

// Whether a filter can be saved under Name as a section of its own: not empty, and without "[",
// "]", "=" or ";", which would change the structure of the settings file.
bool IsStorableFilterName(const QString &Name);
