/*
 * Tests that DataSetModel mirrors a ClientDataSet: its rows, headers and cell roles, and how it
 * follows filters, unposted and posted edits, broadcast changes, disabled controls and close. The
 * second test checks that the model's selection model keeps the view's current row and the
 * dataset's current record in step in both directions. Both tests open the dataset through
 * FakeLink with the filter table answer before building the model, so the model starts on a
 * populated dataset.
 */
#include "platform/db/datasetmodel.h"

#include "testdata.h"

#include <QAbstractItemModelTester>
#include <QTableView>

#include <gtest/gtest.h>

using namespace Db;

TEST(DataSetModel, FollowsTheDatasetThroughEditsBroadcastsAndFilters)
{
    FakeLink link;
    ClientDataSet ds;
    ds.setProviderName(QStringLiteral("dmXBQ.apTest"));
    openWith(ds, link, filterTableAnswer());
    DataSetModel model(&ds);
    // Fatal mode makes the tester abort on the first inconsistency in the model's answers or
    // change signals, so every step below also checks that the model reports its changes properly.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.columnCount(), 12);
    EXPECT_EQ(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("splsex"));
    EXPECT_EQ(model.headerData(4, Qt::Horizontal, Qt::UserRole).toString(),
              QStringLiteral("splsex"));
    // Row 0 displays a time and row 1 only a date, while the edit role still gives a QDateTime;
    // Booleans display as the text True.
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("14-06-2021 08:24:00"));
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), QStringLiteral("15-06-2021"));
    EXPECT_EQ(model.data(model.index(1, 2), Qt::EditRole).toDateTime().date(), QDate(2021, 6, 15));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("True"));
    EXPECT_EQ(model.data(model.index(0, 3), Qt::EditRole).toLongLong(), 1);

    ds.setFilter(QStringLiteral("splsex = 'T'"));
    ds.setFiltered(true);
    EXPECT_EQ(model.rowCount(), 3);
    ds.last();
    ds.edit();
    ds.fieldByName(u"splsex").setString(QStringLiteral("X"));
    // The edited row is the last of the three filtered rows; its unposted value already shows, and
    // only post drops it from the filter, leaving 2 rows.
    EXPECT_EQ(model.data(model.index(2, 4)).toString(), QStringLiteral("X")); // the edit shows
    ds.post();
    EXPECT_EQ(model.rowCount(), 2);

    // Inserting 7, changing 2 to N and deleting 1 leaves only 7 passing the filter, and the
    // model's count must match the dataset's.
    link.broadcast(
        QStringLiteral("dmXBQ.apTest"),
        {QCborArray{"id", "integer", 0, true}, QCborArray{"splsex", "string", 32, false}},
        {change("i", {7, "T"}), change("u", {2, "N"}), change("d", {1, "T"})});
    EXPECT_EQ(model.rowCount(), ds.recordCount());
    EXPECT_EQ(visibleIds(ds), QList<qint64>{7});

    ds.disableControls();
    ds.setFiltered(false);
    // Enabling controls brings the unfiltered count: the original four rows, minus deleted 1, plus
    // inserted 7, gives 4.
    EXPECT_EQ(model.rowCount(), 1); // held until enabled
    ds.enableControls();
    EXPECT_EQ(model.rowCount(), 4);
    ds.close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(DataSetModel, SelectionFollowsTheCurrentRowAndMovesIt)
{
    FakeLink link;
    ClientDataSet ds;
    openWith(ds, link, filterTableAnswer());
    DataSetModel model(&ds);
    QTableView view;
    view.setModel(&model);
    // The view is given the model's own selection model, which is the link both directions of this
    // test rely on.
    view.setSelectionModel(model.selectionModel());

    EXPECT_EQ(view.currentIndex().row(), 0);
    ds.setRecNo(2);
    EXPECT_EQ(view.currentIndex().row(), 2);
    EXPECT_TRUE(model.selectionModel()->isRowSelected(2, {}));

    // Row numbers and record numbers coincide here: row 3 is record 3, whose id is 4.
    view.setCurrentIndex(model.index(3, 1));
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(ds.fieldByName(u"id").asInteger(), 4);

    ds.edit(); // a view move posts the changed row
    ds.fieldByName(u"splstatus").setInteger(9);
    view.setCurrentIndex(model.index(0, 0));
    // Browse state with one pending update shows the edit was posted rather than cancelled or
    // lost.
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.pendingUpdateCount(), 1);
}
