/*
 * Builds the inputs the dataset tests share on top of FakeLink: a day number, a fixed table
 * answer, a helper that opens a dataset through the link, and a reader of the ids of the visible
 * rows. openWith has to run before a test reads rows, because the handler it installs is what
 * answers the open request.
 */
#pragma once

#include "platform/db/clientdataset.h"

#include "fakelink.h"

#include <QDate>

inline double dayOf(int d, int m, int y)
{
    // Counts the days from the fixed base day in the code to the given day, so the base day gives
    // 0 and the day after it gives 1; callers add a fraction of a day on top.
    return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

// A small table with one field of every kind the local filters of the windows use.
inline QCborMap filterTableAnswer()
{
    const QCborArray fields{
        QCborArray{"id", "integer", 0, true},
        QCborArray{"splsendtoxbq", "boolean", 0, false},
        QCborArray{"splselldate", "datetime", 0, false},
        QCborArray{"splstatus", "integer", 0, false},
        QCborArray{"splsex", "string", 32, false},
        QCborArray{"splcultivar", "string", 32, false},
        QCborArray{"bidififGroup", "integer", 0, false},
        QCborArray{"bidactive", "integer", 0, false},
        QCborArray{"usrVervallen", "boolean", 0, false},
        QCborArray{"usrActive", "boolean", 0, false},
        QCborArray{"sexdescription", "string", 20, false},
        QCborArray{"cnddescription", "string", 70, false},
    };
    // Rows 1, 3 and 4 share a day, with a fraction added only in row 1. Row 3 has a null
    // description and row 4 a null boolean, so filters meet both a non-zero fraction and null
    // values.
    const QCborArray rows{
        QCborArray{1, true, dateCbor(dayOf(14, 6, 2021) + 0.35), 1, "T", "123", 0, 1, false, true,
                   "Tulp", "rood"},
        QCborArray{2, true, dateCbor(dayOf(15, 6, 2021)), 3, "T", "O'Hara", 1, 90, false, false,
                   "Hyacint", "Roodbont"},
        QCborArray{3, false, dateCbor(dayOf(14, 6, 2021)), 2, "N", "123", 1, 4, true, true,
                   "tulpen", nullptr},
        QCborArray{4, true, dateCbor(dayOf(14, 6, 2021)), 6, "T", "12", 3, 6, nullptr, true,
                   "Narcis", "wit"},
    };
    return datasetAnswer(fields, rows);
}

// Opens `ds` on `link` with the given answer for its open request.
inline void openWith(Db::ClientDataSet &ds, FakeLink &link, const QCborMap &answer)
{
    // The lambda holds its own copy of the answer, so it outlives the caller's map; every later
    // request gets the same answer until a test replaces the handler.
    link.handler = [answer](const QCborMap &) { return answer; };
    ds.setLink(&link);
    // A name set earlier, as in a fixture, is kept; only an unnamed dataset gets the default
    // provider.
    if (ds.providerName().isEmpty())
        ds.setProviderName(QStringLiteral("dmXBQ.apTest"));
    ds.open();
}

inline QList<qint64> visibleIds(Db::ClientDataSet &ds)
{
    QList<qint64> ids;
    // Reads column 0 of every index below recordCount, so the list follows whatever the dataset
    // counts as visible, with any filter applied.
    for (int i = 0; i < ds.recordCount(); ++i)
        ids.append(ds.value(i, 0).toLongLong());
    return ids;
}
