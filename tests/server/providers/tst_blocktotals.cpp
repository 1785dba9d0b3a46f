#include "server/db/demodatabase.h"

#include "providers/blocktotals.h"

#include <gtest/gtest.h>

namespace {

using namespace Providers;

// The block key, each with the value both lots share unless it is the one that differs.
const std::pair<const char *, const char *> blockKey[] = {{"splsex", "S"},
                                                          {"spldivision", "D"},
                                                          {"splcultivar", "C"},
                                                          {"splcondition", "K"},
                                                          {"splsize", "Z"}};

QByteArray number(qint64 n)
{
    return QByteArray::number(n);
}

// A changed bid as the apply gives it: only its lot's block columns matter here.
ChangedRow bidOn(sqlite3 *db, qint64 lot)
{
    ChangedRow bid;
    for (const auto &[column, shared] : blockKey) {
        bid.row.fields.append({QString::fromLatin1(column), Net::DataType::String, 32, false});
        const QByteArray sql =
            QByteArray("SELECT ") + column + " FROM TBLSUPPLY WHERE splid = " + number(lot);
        bid.row.values.append(TestDb::scalar(db, sql.constData()));
    }
    return bid;
}

QCborValue valueOf(const ProviderRow &row, QLatin1String name)
{
    for (qsizetype c = 0; c < row.fields.size(); ++c) {
        if (row.fields.at(c).name.compare(name, Qt::CaseInsensitive) == 0)
            return row.values.at(c);
    }
    return {};
}

// Two lots whose blocks differ in one key field only: each bid gets its own block's row, so that
// a client merges the totals into the right block.
TEST(BlockTotals, EachOfTheFiveKeyFieldsSeparatesBlocks)
{
    for (const auto &[differing, shared] : blockKey) {
        SCOPED_TRACE(differing);
        const TestDb::DbPtr db = TestDb::demoCopy();
        const qint64 first = TestDb::count(db.get(), "SELECT MIN(splid) FROM TBLSUPPLY");
        const qint64 second =
            TestDb::count(db.get(), "SELECT MIN(splid) FROM TBLSUPPLY WHERE splid > "
                                    "(SELECT MIN(splid) FROM TBLSUPPLY)");
        QByteArray sql = "UPDATE TBLSUPPLY SET splsendtoxbq = 1, "
                         "splselldate = (SELECT MAX(splselldate) FROM TBLSUPPLY)";
        for (const auto &[column, value] : blockKey)
            sql += QByteArray(", ") + column + " = '" + value + "'";
        sql += " WHERE splid IN (" + number(first) + ", " + number(second) + ");";
        sql += "UPDATE TBLSUPPLY SET splboxes = 5 WHERE splid = " + number(first) + ";";
        sql += QByteArray("UPDATE TBLSUPPLY SET splboxes = 7, ") + differing +
               " = 'A' WHERE splid = " + number(second);
        ServerDb::execSql(db.get(), sql.constData());

        const QList<ChangedRow> rows =
            blockTotalsOf(db.get(), {bidOn(db.get(), first), bidOn(db.get(), second)}, {});
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(valueOf(rows.at(0).row, QLatin1String(differing)).toString(),
                  QLatin1String(shared));
        EXPECT_EQ(valueOf(rows.at(0).row, QLatin1String("TotalBoxesSupply")).toInteger(), 5);
        EXPECT_EQ(valueOf(rows.at(1).row, QLatin1String(differing)).toString(), QLatin1String("A"));
        EXPECT_EQ(valueOf(rows.at(1).row, QLatin1String("TotalBoxesSupply")).toInteger(), 7);
    }
}

} // namespace
