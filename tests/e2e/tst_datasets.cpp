/*
 * End-to-end tests of the client datasets against a real appserver: bid broadcasts and the
 * provider filters that route them, refused applies, row re-reads, generated keys, client-side
 * filter texts, reference lookups with the blob fetch, and requests the server refuses. Each test
 * starts from the fixture's two logged-in clients, the buyer with id 1 and the commissionair with
 * id 2. A change made through one dataset is checked three ways: in the sender's own dataset, in
 * the other client's events (QSignalSpy on afterApplyRow, dataReset or rowChanged), and by
 * counting rows directly in the server's SQLite file through serverCount.
 */
#include "tst_datasets_fixture.h"

#include "data/unBids.h"
#include "support/demandrow.h"

namespace {

// The broadcast of one applied bid reaches the clients whose provider filter matches it (the
// sender included), makes them fetch all lots again, and does not reach the others.
TEST_F(DataSetsTest, AppliedBidArrivesWhereTheFilterMatchesAndReloadsTheLots)
{
    // Both clients open their bids with their own user id as provider filter, "
    // bidcommissionair=1" and " bidcommissionair=2", which decides where each broadcast goes.
    openUserData(m_buyer);
    openUserData(m_commissionair);
    Db::ClientDataSet &bidsA = m_buyer.module->tblBidsFilteredKoper();
    Db::ClientDataSet &bidsB = m_commissionair.module->tblBidsFilteredKoper();
    Db::ClientDataSet &lotsA = m_buyer.module->tblSupplyFilteredKoper();
    Db::ClientDataSet &lotsB = m_commissionair.module->tblSupplyFilteredKoper();
    ASSERT_GT(lotsA.recordCount(), 0);
    // biddableLot returns the first lot that takes a bid, or 0 when none does.
    const qint64 lot = biddableLot(*m_buyer.module);
    ASSERT_NE(lot, 0) << "no biddable lot in the demo catalogue";

    // The spies are attached before the apply so that a broadcast handled while applyUpdates runs
    // is still counted; afterApplyRow carries the row operation as its first argument, read at the
    // checks further down.
    QSignalSpy arrivedA(&bidsA, &Db::ClientDataSet::afterApplyRow);
    QSignalSpy arrivedB(&bidsB, &Db::ClientDataSet::afterApplyRow);
    QSignalSpy reloadA(&lotsA, &Db::ClientDataSet::dataReset);
    QSignalSpy reloadB(&lotsB, &Db::ClientDataSet::dataReset);
    // Kept to show that the broadcast merges into the applied row instead of adding a second copy.
    const int bidsBefore = bidsA.recordCount();

    // appendBid sets bidcommissionair to the sender's id (1), so the row matches the buyer's
    // filter and not the commissionair's (2).
    appendBid(m_buyer, lot, m_buyer.userId, 3);
    bidsA.applyUpdates();
    // Key retrieval, then the re-read from VWALLBIDS filled in the lot's columns.
    EXPECT_FALSE(bidsA.hasPendingUpdates());
    // Two key fields separated by ';', with the values given in the same order.
    ASSERT_TRUE(bidsA.locate(QStringLiteral("bidsupplyid;bidamount"), {lot, 3}));
    const qint64 bidId = bidsA.fieldByName(u"bidid").asInteger();
    EXPECT_GT(bidId, 0);
    EXPECT_EQ(bidsA.fieldByName(u"splid").asInteger(), lot);
    EXPECT_FALSE(bidsA.fieldByName(u"cultivarname").asString().isEmpty());
    // Counted in the server's database file, so the row was really stored and not only kept in the
    // client.
    EXPECT_EQ(
        serverCount(QStringLiteral("select count(*) from TBLBIDS where bidid = %1").arg(bidId)), 1);

    // qWaitFor keeps processing events while it waits, so the socket's broadcast can be read; both
    // the row and the reload of the lots must have arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrivedA.count() > 0 && reloadA.count() > 0; }, 5000));
    EXPECT_EQ(arrivedA.count(), 1);
    EXPECT_EQ(arrivedA.at(0).at(0).value<Db::RowOp>(), Db::RowOp::Insert);
    EXPECT_EQ(bidsA.recordCount(), bidsBefore + 1); // merged by key, not doubled
    // B's round trip has to succeed before the zero counts below are taken as proof that nothing
    // reached B.
    ASSERT_TRUE(roundTrip(m_commissionair.module->AstaClientSocket1()));
    EXPECT_EQ(arrivedB.count(), 0);
    EXPECT_EQ(reloadB.count(), 0);

    // The commissionair's bid for an end buyer goes the other way.
    appendBid(m_commissionair, lot, 4, 2);
    bidsB.applyUpdates();
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrivedB.count() > 0 && reloadB.count() > 0; }, 5000));
    ASSERT_TRUE(roundTrip(m_buyer.module->AstaClientSocket1()));
    // A still has only the insert event from its own bid.
    EXPECT_EQ(arrivedA.count(), 1);

    // A change and a deletion arrive as such.
    ASSERT_TRUE(bidsA.locate(QStringLiteral("bidid"), {bidId}));
    bidsA.edit();
    bidsA.fieldByName(u"bidamount").setInteger(4);
    bidsA.post();
    bidsA.applyUpdates();
    // Waiting for exactly two events: the insert and now the change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrivedA.count() == 2; }, 5000));
    EXPECT_EQ(arrivedA.at(1).at(0).value<Db::RowOp>(), Db::RowOp::Update);
    ASSERT_TRUE(bidsA.locate(QStringLiteral("bidid"), {bidId}));
    bidsA.deleteRecord();
    bidsA.applyUpdates();
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrivedA.count() == 3; }, 5000));
    EXPECT_EQ(arrivedA.at(2).at(0).value<Db::RowOp>(), Db::RowOp::Delete);
    // After the delete has been applied, the row is gone from the client as well as from TBLBIDS.
    EXPECT_FALSE(bidsA.locate(QStringLiteral("bidid"), {bidId}));
    EXPECT_EQ(
        serverCount(QStringLiteral("select count(*) from TBLBIDS where bidid = %1").arg(bidId)), 0);
}

// A refused apply stores nothing, reports the server's text and leaves the changes pending.
TEST_F(DataSetsTest, RefusedApplyChangesNothingAndReportsTheText)
{
    // B's spy shows that a refused apply sends no broadcast to anyone.
    openUserData(m_buyer);
    openUserData(m_commissionair);
    Db::ClientDataSet &bids = m_buyer.module->tblBidsFilteredKoper();
    QSignalSpy arrivedB(&m_commissionair.module->tblBidsFilteredKoper(),
                        &Db::ClientDataSet::afterApplyRow);
    const qint64 lot = biddableLot(*m_buyer.module);
    ASSERT_NE(lot, 0);
    const qint64 before = serverCount(QStringLiteral("select count(*) from TBLBIDS"));

    // A good bid and one for another commissionair's end buyer in one apply: none is stored.
    appendBid(m_buyer, lot, m_buyer.userId, 1);
    // End buyer 4 belongs to commissionair 2, not to buyer 1; the whole apply is refused,
    // including the first, valid bid.
    appendBid(m_buyer, lot, 4, 1);
    QString text;
    // A refusal comes out of applyUpdates as an exception; if nothing is thrown, text stays empty
    // and the check below fails.
    try {
        bids.applyUpdates();
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    }
    EXPECT_FALSE(text.isEmpty()) << "the apply was not refused";
    EXPECT_EQ(serverCount(QStringLiteral("select count(*) from TBLBIDS")), before);
    // Both appended rows are still waiting, ready to be applied again or cancelled.
    EXPECT_EQ(bids.pendingUpdateCount(), 2);
    ASSERT_TRUE(roundTrip(m_commissionair.module->AstaClientSocket1()));
    EXPECT_EQ(arrivedB.count(), 0);

    // Drops the refused rows, so the dataset is left without pending changes.
    bids.cancelUpdates();
    EXPECT_FALSE(bids.hasPendingUpdates());
    bids.refresh();
}

// A change left pending in the bids (one the server refuses) goes in an apply of its own: its
// refusal does not take the new bid with it.
TEST_F(DataSetsTest, PlaceBidIsStoredWhenAChangeLeftPendingIsRefused)
{
    openUserData(m_buyer);
    TdmXBQClient &m = *m_buyer.module;
    Db::ClientDataSet &bids = m.tblBidsFilteredKoper();
    const qint64 lot = biddableLot(m);
    ASSERT_NE(lot, 0);
    appendBid(m_buyer, lot, m_buyer.userId, 3);
    // This bid of 3 is stored; the edit below then leaves a change the server refuses.
    bids.applyUpdates();
    ASSERT_TRUE(bids.locate(QStringLiteral("bidsupplyid;bidamount"), {lot, 3}));
    bids.edit();
    // The edit is only posted and not applied, so it stays pending while PlaceBid runs.
    bids.fieldByName(u"bidamount").setInteger(1000000); // more boxes than the lot has
    bids.post();
    ASSERT_TRUE(bids.hasPendingUpdates());
    // Counts the buyer's bids on this lot; the text is left open so that a further condition can
    // be appended to it further down.
    const QString onLot = QStringLiteral("select count(*) from TBLBIDS where bidsupplyid = %1 and "
                                         "biduserid = %2")
                              .arg(lot)
                              .arg(m_buyer.userId);
    const qint64 before = serverCount(onLot);

    Db::ClientDataSet &lots = m.tblSupplyFilteredKoper();
    // The cursor is put on the lot so that its producer id can be copied into the bid.
    ASSERT_TRUE(lots.locate(QStringLiteral("splid"), {lot}));
    EXPECT_TRUE(
        PlaceBid(m, BidRow{.SupplyID = int(lot),
                           .ProducerID = int(lots.fieldByName(u"splproducerid").asInteger()),
                           .BuyerID = m_buyer.userId,
                           .CommissionairID = m_buyer.userId,
                           .Amount = 2,
                           .Price = 12.5,
                           .MinAmount = 1,
                           .Address = QStringLiteral("Dorpsstraat 1")}));
    // The new bid is stored, but the refused amount of 1000000 never reaches the server, and
    // nothing is left pending afterwards.
    EXPECT_EQ(serverCount(onLot), before + 1);
    EXPECT_EQ(serverCount(onLot + QStringLiteral(" and bidamount = 1000000")), 0);
    EXPECT_FALSE(bids.hasPendingUpdates());
}

// The row re-read copies what changed on the server, the user's remark column included.
TEST_F(DataSetsTest, RefetchCopiesTheChangedColumns)
{
    openUserData(m_buyer);
    Db::ClientDataSet &lots = m_buyer.module->tblSupplyFilteredKoper();
    const qint64 lot = biddableLot(*m_buyer.module);
    ASSERT_NE(lot, 0);
    // Two statements, written straight into the server's file behind the appserver's back, so the
    // client's copy of the lot is stale until it is re-read; %1 is the lot and %2 the buyer's user
    // id for the remark row.
    serverSql(QStringLiteral("update TBLSUPPLY set splremark = 'NIEUWE OPMERKING' where splid = %1;"
                             "insert into TBLHANDHELDREMARKS (hhruserid, hhrsupplyid, hhrremark) "
                             "values (%2, %1, 'ALLEEN VOOR MIJ')")
                  .arg(lot)
                  .arg(m_buyer.userId));
    // refetchRow works on the current row, so the cursor is placed on the changed lot first.
    ASSERT_TRUE(lots.locate(QStringLiteral("splid"), {lot}));
    QSignalSpy changed(&lots, &Db::ClientDataSet::rowChanged);
    // The row query is built for the buyer because the handheld remark row was inserted for that
    // user id.
    lots.refetchRow(TdmXBQClient::SupplyRowQuery(m_buyer.userId));
    EXPECT_EQ(lots.fieldByName(u"splid").asInteger(), lot);
    EXPECT_EQ(lots.fieldByName(u"splremark").asString(), QStringLiteral("NIEUWE OPMERKING"));
    EXPECT_TRUE(
        lots.fieldByName(u"HandHeldRemark").asString().contains(QLatin1String("ALLEEN VOOR MIJ")));
    // One re-read gives exactly one rowChanged, and it is not counted as a local change waiting to
    // be applied.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(lots.hasPendingUpdates());

    // A query without key fields cannot re-read, and sends nothing for it.
    Db::SocketLink link(&m_buyer.module->AstaClientSocket1());
    Db::ClientDataSet query;
    query.setLink(&link);
    query.setSqlText(
        QStringLiteral("SELECT usrid, usrname FROM TBLUSERS WITH (NOLOCK) where usrid = 1"));
    query.open();
    ASSERT_EQ(query.recordCount(), 1);
    ASSERT_FALSE(query.hasKeyFields());
    // Without key fields the re-read is refused with this exact message; if nothing is thrown,
    // ADD_FAILURE marks the test failed.
    try {
        query.refetchRow(QStringLiteral("SELECT usrid, usrname FROM TBLUSERS WITH (NOLOCK)"));
        ADD_FAILURE() << "no error";
    } catch (const Db::DataSetError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Prime Fields required"));
    }
}

// A demand this client inserts gets its generated key.
TEST_F(DataSetsTest, InsertedDemandGetsItsKey)
{
    // Opened directly with a matching userid parameter and provider filter, so that the broadcast
    // of the insert comes back to this same client.
    Db::ClientDataSet &demands = m_buyer.module->tblSupplyRequestUser();
    demands.params().paramByName(u"userid").setInteger(m_buyer.userId);
    demands.setProviderFilter(QStringLiteral("srquserid=") + QString::number(m_buyer.userId));
    demands.open();
    QSignalSpy arrived(&demands, &Db::ClientDataSet::afterApplyRow);
    const int before = demands.recordCount();
    demands.append();
    demands.fieldByName(u"srquserid").setInteger(m_buyer.userId);
    demands.fieldByName(u"srqsex").setString(QStringLiteral("1"));
    demands.fieldByName(u"srqcultivar").setString(QStringLiteral("1"));
    demands.fieldByName(u"srqsize").setString(QStringLiteral("1"));
    demands.fieldByName(u"srqemballage").setString(QStringLiteral("-1"));
    demands.fieldByName(u"srqcondition").setString(QStringLiteral("-1"));
    demands.fieldByName(u"srqunit").setString(QStringLiteral("0"));
    demands.fieldByName(u"srqstatus").setInteger(1);
    demands.fieldByName(u"srqrequestdate").setDateTime(Rtl::DateTime::now());
    demands.fieldByName(u"srqLastDeliveryDate").setDateTime(Rtl::DateTime::now());
    demands.fieldByName(u"srqPrice").setFloat(100);
    demands.fieldByName(u"srqLocation").setString(QStringLiteral("LISSE"));
    demands.fieldByName(u"srqFusten").setInteger(5);
    demands.fieldByName(u"srqInhoud").setInteger(100);
    demands.post();
    demands.applyUpdates();
    // The generated key is already in the row once applyUpdates returns, before any broadcast is
    // handled.
    EXPECT_GT(demands.fieldByName(u"srqid").asInteger(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.count() > 0; }, 5000));
    // The broadcast row merges with the inserted one: one more row, not two.
    EXPECT_EQ(demands.recordCount(), before + 1);
}

// The windows' filter forms on the real lots: each gives exactly the rows its condition names.
TEST_F(DataSetsTest, CatalogueAndBlockFiltersOnTheRealLots)
{
    openUserData(m_buyer);
    Db::ClientDataSet &lots = m_buyer.module->tblSupplyFilteredKoper();
    const QString date = Rtl::formatDate(m_buyer.module->CatalogDate());
    // expected evaluates the condition in C++ on all rows, and filtered applies the filter text;
    // both walk the rows from first() to the end, so their lists can be compared in order.
    auto expected = [&](const std::function<bool()> &condition) {
        QList<qint64> ids;
        // Filtering is switched off first, so a filter left over from an earlier call does not
        // hide rows.
        lots.setFiltered(false);
        for (lots.first(); !lots.eof(); lots.next()) {
            if (condition())
                ids.append(lots.fieldByName(u"splid").asInteger());
        }
        return ids;
    };
    auto filtered = [&](const QString &text) {
        lots.setFilter(text);
        lots.setFiltered(true);
        QList<qint64> ids;
        for (lots.first(); !lots.eof(); lots.next())
            ids.append(lots.fieldByName(u"splid").asInteger());
        return ids;
    };
    // The catalogue is the lots sent to xbq with a sell date on the catalogue date and a status
    // other than 2, 3, 5, 6 and 8.
    const QList<qint64> catalogue = expected([&] {
        const qint64 s = lots.fieldByName(u"splstatus").asInteger();
        return lots.fieldByName(u"splsendtoxbq").asBoolean() &&
               lots.fieldByName(u"splselldate").asDateTime().wholeDays() ==
                   m_buyer.module->CatalogDate().wholeDays() &&
               s != 2 && s != 3 && s != 5 && s != 6 && s != 8;
    });
    EXPECT_FALSE(catalogue.isEmpty());
    EXPECT_EQ(filtered(QStringLiteral("(splsendtoxbq = true) AND (splselldate = '%1') AND "
                                      "(splstatus <> 2) AND (splstatus <> 3) AND (splstatus <> 5) "
                                      "AND (splstatus <> 6) AND (splstatus <> 8)")
                           .arg(date)),
              catalogue);

    // Switched off so that locate can look through every row.
    lots.setFiltered(false);
    ASSERT_TRUE(lots.locate(QStringLiteral("splid"), {catalogue.first()}));
    const QString sex = lots.fieldByName(u"splsex").asString();
    const QString cultivar = lots.fieldByName(u"splcultivar").asString();
    // The block leaves out the date and allows statuses 5 and 8, and adds the first catalogue
    // lot's sex and cultivar.
    const QList<qint64> block = expected([&] {
        const qint64 s = lots.fieldByName(u"splstatus").asInteger();
        return lots.fieldByName(u"splsendtoxbq").asBoolean() && s != 2 && s != 3 && s != 6 &&
               lots.fieldByName(u"splsex").asString() == sex &&
               lots.fieldByName(u"splcultivar").asString() == cultivar;
    });
    EXPECT_EQ(filtered(QStringLiteral("(splsendtoxbq = true) AND (splstatus <> 2) AND "
                                      "(splstatus <> 3) AND (splstatus <> 6) AND (splsex='%1') AND "
                                      "(splcultivar='%2')")
                           .arg(sex, cultivar)),
              block);
    // The lot that defines the block must be one of its rows.
    EXPECT_TRUE(block.contains(catalogue.first()));

    const QList<qint64> tulips = expected([&] {
        return lots.fieldByName(u"sexname").asString().toUpper().contains(QLatin1String("TUL"));
    });
    // The text starts with a space and uses '%' wildcards; on the C++ side the same test is an
    // upper-cased contains.
    EXPECT_EQ(filtered(QStringLiteral(" UPPER(sexname) like '%TUL%'")), tulips);

    // The users' dataset keeps its own filter, and no password comes with it.
    Db::ClientDataSet &users = m_buyer.module->tblUsers();
    // No filter is set here, yet the dataset is filtered after opening; every row must pass the
    // checks below.
    users.open();
    EXPECT_TRUE(users.isFiltered());
    ASSERT_GT(users.recordCount(), 0);
    for (users.first(); !users.eof(); users.next()) {
        EXPECT_FALSE(users.fieldByName(u"usrVervallen").asBoolean());
        EXPECT_TRUE(users.fieldByName(u"usrActive").asBoolean());
        EXPECT_TRUE(users.fieldByName(u"usrpassword").isNull());
    }
}

} // namespace

namespace {

// The reference datasets open as declared; a lookup field is empty while its source is closed;
// the newsletter's text comes through the blob fetch.
TEST_F(DataSetsTest, ReferenceDatasetsLookupsAndBlobFetch)
{
    TdmXBQClient &m = *m_buyer.module;
    // Opened while tblSex is still closed, so the lookup sexname is empty on every row.
    Db::ClientDataSet &cultivars = m.tblCultivars();
    cultivars.open();
    ASSERT_GT(cultivars.recordCount(), 0);
    EXPECT_TRUE(cultivars.isReadOnly());
    for (cultivars.first(); !cultivars.eof(); cultivars.next())
        EXPECT_TRUE(cultivars.fieldByName(u"sexname").asString().isEmpty());
    // Once its source is open, the lookup fills in; divisionname stays null because tblDivision is
    // never opened.
    m.tblSex().open();
    cultivars.first();
    EXPECT_FALSE(cultivars.fieldByName(u"sexname").asString().isEmpty());
    EXPECT_TRUE(cultivars.fieldByName(u"divisionname").isNull()); // tblDivision stays closed
    // These datasets are only checked to open and become active.
    for (Db::ClientDataSet *ds : {&m.tblSize(), &m.tblEmballage(), &m.tblBiedPercentage()}) {
        ds->open();
        EXPECT_TRUE(ds->isActive()) << ds->objectName().toStdString();
    }

    Db::ClientDataSet &news = m.tblNewsletter();
    news.open();
    ASSERT_TRUE(news.locate(QStringLiteral("nwlActive"), {true}));
    // The blob fetch runs a select and returns the first column's bytes.
    const QByteArray text =
        news.fetchBlob(QStringLiteral("select nwlmessage from TBLNEWSLETTER where nwlid = ") +
                       news.fieldByName(u"nwlid").asString());
    EXPECT_FALSE(text.trimmed().isEmpty());
    // A statement that is not a select is refused with an exception.
    EXPECT_THROW(news.fetchBlob(QStringLiteral("delete from TBLNEWSLETTER")), std::exception);
    cultivars.first();
    // Editing a read-only dataset throws DataSetError.
    EXPECT_THROW(cultivars.edit(), Db::DataSetError); // read only
}

} // namespace

namespace {

// A demand of a commissionair's end buyer reaches the commissionair once his demands' filter is
// the end buyer's, and no longer his own.
TEST_F(DataSetsTest, EndBuyerDemandFollowsTheSwitchedFilter)
{
    // A third client: end buyer 4, whose password is the user name, as in every fixture login.
    Client endBuyer;
    logIn(endBuyer, QStringLiteral("eindkoper1"), 4);
    Db::ClientDataSet &mine = m_commissionair.module->tblSupplyRequestUser();
    // Reopens the commissionair's demands for one owner, changing the userid parameter and the
    // provider filter together.
    auto openFor = [&](int owner) {
        mine.close();
        mine.params().paramByName(u"userid").setInteger(owner);
        mine.setProviderFilter(QStringLiteral("srquserid=") + QString::number(owner));
        mine.open();
    };
    Db::ClientDataSet &theirs = endBuyer.module->tblSupplyRequestUser();
    theirs.params().paramByName(u"userid").setInteger(4);
    theirs.setProviderFilter(QStringLiteral("srquserid=4"));
    theirs.open();

    // Filtered on the commissionair's own id 2, so a demand owned by 4 does not match it.
    openFor(m_commissionair.userId);
    QSignalSpy arrived(&mine, &Db::ClientDataSet::afterApplyRow);
    applyNewDemand(theirs, 4);
    ASSERT_TRUE(roundTrip(m_commissionair.module->AstaClientSocket1()));
    EXPECT_EQ(arrived.count(), 0);

    // Now both datasets are filtered on srquserid=4 and hold the same rows.
    openFor(4); // the end buyer is chosen
    const int before = mine.recordCount();
    applyNewDemand(theirs, 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.count() == 1; }, 5000));
    EXPECT_EQ(mine.recordCount(), before + 1);

    // Both datasets started the switched filter with the same rows, so two inserts for owner 4
    // leave the end buyer with before + 2.
    applyNewDemand(mine, 4); // the commissionair's own demand for the end buyer arrives there too
    ASSERT_TRUE(QTest::qWaitFor([&] { return theirs.recordCount() == before + 2; }, 5000));
}

// Bad requests are refused with a clear error and leave the dataset as it was.
TEST_F(DataSetsTest, BadRequestsAreRefused)
{
    TdmXBQClient &m = *m_buyer.module;
    // Declared before the three datasets, so the link outlives each of them.
    Db::SocketLink link(&m.AstaClientSocket1());
    Db::ClientDataSet unknown;
    unknown.setLink(&link);
    // An unknown provider fails on open, and the dataset stays inactive.
    unknown.setProviderName(QStringLiteral("dmXBQ.apNoSuchProvider"));
    EXPECT_THROW(unknown.open(), std::exception);
    EXPECT_FALSE(unknown.isActive());

    Db::ClientDataSet writer;
    writer.setLink(&link);
    // Data-changing SQL as dataset text is refused on open.
    writer.setSqlText(QStringLiteral("delete from TBLBIDS"));
    EXPECT_THROW(writer.open(), std::exception);
    EXPECT_FALSE(writer.isActive());

    Db::ClientDataSet procedure;
    procedure.setLink(&link);
    procedure.setProcedureName(QStringLiteral("spNoSuchProcedure"));
    EXPECT_THROW(procedure.execute(), std::exception);

    // Someone else's bids are not handed out.
    Db::ClientDataSet &bids = m.tblBidsFilteredKoper();
    // Buyer 1 asks for commissionair 2's bids; the open is refused even though TBLBIDS holds rows,
    // as the last check confirms.
    bids.params().paramByName(u"userid").setInteger(2);
    bids.setProviderFilter(QStringLiteral(" bidcommissionair=2"));
    EXPECT_THROW(bids.open(), std::exception);
    EXPECT_FALSE(bids.isActive());
    EXPECT_GT(serverCount(QStringLiteral("select count(*) from TBLBIDS")), 0);
}

} // namespace
