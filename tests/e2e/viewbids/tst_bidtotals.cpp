#include "tst_viewbids_fixture.h"

namespace {

// The block of the current bid.
QStringList blockOf(Db::ClientDataSet &bids)
{
    QStringList key;
    for (const char16_t *field :
         {u"splsex", u"spldivision", u"splcultivar", u"splcondition", u"splsize"})
        key << bids.fieldByName(field).asString();
    return key;
}

// An applied bid change sends the totals of its blocks to every client that holds them, which
// reloads its bids once for the whole apply, however many blocks it touched.
TEST_F(BidsClientsTest, BidApplySendsItsBlocksTotalsAndReloadsTheBidsOncePerClient)
{
    Db::ClientDataSet &bids = m_first.bids();
    // Two bids of different blocks.
    QList<int> rows;
    QList<QStringList> blocks;
    for (int r = 0; r < bids.recordCount() && rows.size() < 2; ++r) {
        bids.setRecNo(r);
        if (!bids.fieldByName(u"bidsendtoxbq").asBoolean() &&
            bids.fieldByName(u"bidactive").asInteger() == 1 &&
            serverTakesChanges(bids.fieldByName(u"bidid").asInteger()) &&
            !blocks.contains(blockOf(bids))) {
            rows << r;
            blocks << blockOf(bids);
        }
    }
    ASSERT_EQ(rows.size(), 2) << "the demo buyer has bids in one block only";

    Db::ClientDataSet &totals = m_second.module->tblBiedPercentage();
    QSignalSpy totalRows(&totals, &Db::ClientDataSet::afterApplyRow);
    QSignalSpy firstReloads(&bids, &Db::ClientDataSet::dataReset);
    QSignalSpy secondReloads(&m_second.bids(), &Db::ClientDataSet::dataReset);
    for (int r : rows) {
        bids.setRecNo(r);
        bids.edit();
        bids.fieldByName(u"bidamount").setInteger(bids.fieldByName(u"bidamount").asInteger() + 1);
        bids.post();
    }
    ASSERT_TRUE(m_first.module->ApplyUpdates(&bids));

    ASSERT_TRUE(QTest::qWaitFor([&] { return secondReloads.count() > 0; }, 5000));
    EXPECT_EQ(totalRows.count(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstReloads.count() > 0; }, 5000));
    settle(m_first);
    settle(m_second);
    EXPECT_EQ(firstReloads.count(), 1);
    EXPECT_EQ(secondReloads.count(), 1);

    // The block's row holds what an open of the provider gives for it.
    const QString blockFields =
        QStringLiteral("splsex;spldivision;splcultivar;splcondition;splsize");
    const QStringList block = blocks.first();
    const QVariantList key{block[0], block[1], block[2], block[3], block[4]};
    Db::ClientDataSet &fresh = m_first.module->tblBiedPercentage();
    fresh.refresh();
    ASSERT_TRUE(fresh.locate(blockFields, key));
    ASSERT_TRUE(totals.locate(blockFields, key));
    EXPECT_EQ(totals.fieldByName(u"TotalBoxesBids").asInteger(),
              fresh.fieldByName(u"TotalBoxesBids").asInteger());
    EXPECT_EQ(totals.fieldByName(u"TotalBoxesSupply").asInteger(),
              fresh.fieldByName(u"TotalBoxesSupply").asInteger());
}

// A reload asked for while a bid is being edited waits for the edit: the typed value is neither
// posted into a failing reload nor lost, and the reload follows once the change is stored.
TEST_F(BidsClientsTest, TotalsArrivingDuringAnEditReloadTheBidsAfterIt)
{
    Db::ClientDataSet &mine = m_second.bids();
    const int bidId = findBid(mine, false);
    ASSERT_NE(bidId, 0);
    ASSERT_TRUE(mine.locate(QStringLiteral("bidid"), {bidId}));
    mine.edit();
    mine.fieldByName(u"bidamount").setInteger(7);
    QSignalSpy reloads(&mine, &Db::ClientDataSet::dataReset);

    // Another client of the buyer stores a change of another bid.
    Db::ClientDataSet &other = m_first.bids();
    ASSERT_TRUE(other.locate(QStringLiteral("bidid"), {findBid(other, true)}));
    other.edit();
    other.fieldByName(u"bidprice").setFloat(other.fieldByName(u"bidprice").asFloat() + 1);
    other.post();
    ASSERT_TRUE(m_first.module->ApplyUpdates(&other));
    QSignalSpy totals(&m_second.module->tblBiedPercentage(), &Db::ClientDataSet::afterApplyRow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return totals.count() > 0; }, 5000));
    settle(m_second);
    EXPECT_EQ(reloads.count(), 0);
    EXPECT_EQ(mine.state(), Db::DataSetState::Edit);
    EXPECT_EQ(mine.fieldByName(u"bidamount").asInteger(), 7);

    mine.post();
    ASSERT_TRUE(m_second.module->ApplyUpdates(&mine));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reloads.count() > 0; }, 5000));
    ASSERT_TRUE(mine.locate(QStringLiteral("bidid"), {bidId}));
    EXPECT_EQ(mine.fieldByName(u"bidamount").asInteger(), 7);
    EXPECT_EQ(
        serverValue(QStringLiteral("SELECT bidamount FROM TBLBIDS WHERE bidid = %1").arg(bidId)),
        "7");
}

} // namespace
