/*
 * Tests ClientDataSet against FakeLink: each test opens a dataset on a fixed answer, moves, edits,
 * caches and applies changes, then checks the requests the link recorded and the rows the dataset
 * holds. The BidsTest fixture declares five bid fields before opening, so its tests start on rows
 * 10, 11 and 12 with the cursor on the first. Broadcasts are pushed through FakeLink::broadcast,
 * and the tests check their effect right after the call. The arrival numbers set on the link
 * decide whether a broadcast counts as older than an apply's answer.
 */
#include "platform/db/dataseterror.h"

#include "testdata.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Db;

namespace {

// Bids as the server holds them: key bidid, filled in by the server on insert.
QCborArray bidFields()
{
    // Each field is name, type, size and key flag; the size 10 of bidreason is what the truncation
    // test relies on.
    return {QCborArray{"bidid", "autoinc", 0, true}, QCborArray{"bidamount", "integer", 0, false},
            QCborArray{"bidprice", "float", 0, false}, QCborArray{"bidreason", "string", 10, false},
            QCborArray{"bidsendtoxbq", "boolean", 0, false}};
}

QCborMap bidAnswer()
{
    // Row 12 has a null reason, which the null search finds, and row 11 is the only row with
    // bidsendtoxbq true, which the filter test hides.
    return datasetAnswer(bidFields(),
                         {QCborArray{10, 5, 1.5, "a", false}, QCborArray{11, 6, 2.5, "b", true},
                          QCborArray{12, 7, 3.5, nullptr, false}});
}

class BidsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ds.setProviderName(QStringLiteral("dmXBQ.apBidsFilteredKoper"));
        ds.addField(QStringLiteral("bidid"), FieldType::AutoInc, 0, true);
        ds.addField(QStringLiteral("bidamount"), FieldType::Integer);
        ds.addField(QStringLiteral("bidprice"), FieldType::Float);
        ds.addField(QStringLiteral("bidreason"), FieldType::String, 10);
        ds.addField(QStringLiteral("bidsendtoxbq"), FieldType::Boolean);
        // openWith keeps the provider name set above, so the apply test can check it in the
        // request.
        openWith(ds, link, bidAnswer());
    }

    FakeLink link;
    ClientDataSet ds;
};

} // namespace

TEST_F(BidsTest, NavigatesAndFindsRows)
{
    EXPECT_EQ(ds.recordCount(), 3);
    // Names match regardless of case, and after opening the cursor stands on the first row, id 10.
    EXPECT_EQ(ds.fieldByName(u"BIDID").asInteger(), 10);
    int seen = 0;
    // The loop ends once next is called on the last row, leaving the cursor on row 12 rather than
    // past it.
    for (ds.first(); !ds.eof(); ds.next())
        ++seen;
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(ds.fieldByName(u"bidid").asInteger(), 12);
    ds.prior();
    EXPECT_EQ(ds.fieldByName(u"bidid").asInteger(), 11);
    EXPECT_FALSE(ds.bof());

    // Fields are split on ';' and matched pairwise against the values; only row 11 has amount 6
    // with true, and recNo counts from 0, so it reports 1.
    EXPECT_TRUE(ds.locate(QStringLiteral("bidamount;bidsendtoxbq"), {6, true}));
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_FALSE(ds.locate(QStringLiteral("bidamount;bidsendtoxbq"), {6, false}));
    EXPECT_EQ(ds.recNo(), 1); // a failed search does not move
    // findRow returns the index without moving the cursor; an invalid QVariant matches the null
    // reason of row 12 at index 2.
    EXPECT_EQ(ds.findRow(QStringLiteral("bidreason"), {QVariant()}), 2); // null finds null
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_THROW(ds.locate(QStringLiteral("nosuch"), {1}), DataSetError);
    EXPECT_THROW(ds.fieldByName(u"nosuch"), DataSetError);

    // The bookmark of row 11 survives moves but not the deletion of its row, after which going to
    // it throws.
    const Bookmark b = ds.bookmark();
    ds.first();
    EXPECT_TRUE(ds.bookmarkValid(b));
    ds.gotoBookmark(b);
    EXPECT_EQ(ds.fieldByName(u"bidid").asInteger(), 11);
    ds.deleteRecord();
    EXPECT_FALSE(ds.bookmarkValid(b));
    EXPECT_THROW(ds.gotoBookmark(b), DataSetError);
}

TEST_F(BidsTest, FieldsConvertAndRefuseWhatDoesNotFit)
{
    // Index 2 is row 12, whose reason is null and amount 7.
    ds.setRecNo(2);
    Field reason = ds.fieldByName(u"bidreason");
    EXPECT_TRUE(reason.isNull());
    EXPECT_EQ(reason.asString(), QString());
    EXPECT_EQ(ds.fieldByName(u"bidprice").asString(), QStringLiteral("3.5"));
    // Floats are shown in their short form and booleans as "False" or "True".
    EXPECT_EQ(ds.fieldByName(u"bidsendtoxbq").asString(), QStringLiteral("False"));
    EXPECT_THROW(reason.setString(QStringLiteral("x")), DataSetError); // not editing
    ds.edit();
    // Text longer than the declared size 10 is cut to its first ten characters rather than
    // refused.
    reason.setString(QStringLiteral("much longer than ten"));
    EXPECT_EQ(reason.asString(), QStringLiteral("much longe"));
    // An integer field refuses text that is not a number, a fractional float and a value past 32
    // bits (2^33), yet accepts digits with spaces around them, as the next line shows.
    EXPECT_THROW(ds.fieldByName(u"bidamount").setString(QStringLiteral("12a")), DataSetError);
    EXPECT_THROW(ds.fieldByName(u"bidamount").setFloat(1.5), DataSetError);
    EXPECT_THROW(ds.fieldByName(u"bidamount").setInteger(qint64(1) << 33), DataSetError);
    ds.fieldByName(u"bidamount").setString(QStringLiteral(" 42 "));
    EXPECT_EQ(ds.fieldByName(u"bidamount").asInteger(), 42);
    // Cancel restores the 7 that row 12 was read with and leaves nothing in the cache.
    ds.cancel();
    EXPECT_EQ(ds.fieldByName(u"bidamount").asInteger(), 7);
    EXPECT_FALSE(ds.hasPendingUpdates());
}

TEST_F(BidsTest, MovingPostsAChangedRowAndCancelsAnUnchangedOne)
{
    QSignalSpy states(&ds, &ClientDataSet::stateChanged);
    ds.first();
    ds.edit();
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_FALSE(ds.isModified());
    // Moving off an edit that changed nothing cancels it, so no update is queued.
    ds.next(); // unchanged: cancelled
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.pendingUpdateCount(), 0);

    ds.edit();
    ds.fieldByName(u"bidprice").setFloat(9.75);
    EXPECT_TRUE(ds.isModified());
    // Moving off a changed edit posts it: the edit of row 11 becomes the one pending update, and
    // its cached value 9.75 is read back at index 1.
    ds.first(); // changed: posted into the cache
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.pendingUpdateCount(), 1);
    ds.setRecNo(1);
    EXPECT_EQ(ds.fieldByName(u"bidprice").asFloat(), 9.75);

    // The appended row was never filled in, so moving away drops it and the count stays 3; edit,
    // browse, edit, browse, insert and browse give at least four state changes.
    ds.append(); // an empty appended row disappears when the user moves on
    ds.first();
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_GE(states.count(), 4);
}

TEST_F(BidsTest, ApplySendsEveryPendingChangeAndTakesTheServerRows)
{
    ds.first();
    ds.edit();
    ds.fieldByName(u"bidamount").setInteger(50);
    ds.post();
    ds.next();
    ds.deleteRecord();
    ds.append();
    ds.fieldByName(u"bidamount").setInteger(3);
    ds.fieldByName(u"bidprice").setFloat(1.25);
    ds.post();
    EXPECT_EQ(ds.pendingUpdateCount(), 3);
    // Three changes are pending: an update of row 10 (amount 5 to 50), the deletion of row 11 and
    // an insert whose autoinc key stays null until the server fills it in.
    EXPECT_TRUE(ds.fieldByName(u"bidid").isNull());

    QCborArray sentChanges;
    // The answer holds one entry per change in the order sent: the updated row, the inserted row
    // with key 99, and null for the deletion.
    link.handler = [&](const QCborMap &request) {
        sentChanges = request.value(QLatin1String("changes")).toArray();
        EXPECT_EQ(request.value(QLatin1String("t")).toString(), QStringLiteral("apply"));
        EXPECT_EQ(request.value(QLatin1String("provider")).toString(),
                  QStringLiteral("dmXBQ.apBidsFilteredKoper"));
        // One row per change in the order sent; the server filled in the new key.
        QCborMap answer;
        answer.insert(QLatin1String("rows"),
                      QCborArray{QCborArray{10, 50, 1.5, "a", false},
                                 QCborArray{99, 3, 1.25, "new", false}, nullptr});
        return answer;
    };
    int reread = 0;
    qint64 rereadKey = 0;
    // Records how often the reread signal fires and which key is current while it does.
    QObject::connect(&ds, &ClientDataSet::afterInsertedRowReread, &ds, [&] {
        ++reread;
        rereadKey = ds.fieldByName(u"bidid").asInteger();
    });
    ds.applyUpdates();
    // The changes go out as update, insert, delete, not in the order they were made; an update
    // carries the old and new row, and column 1 is bidamount, 5 before and 50 after.
    ASSERT_EQ(sentChanges.size(), 3);
    EXPECT_EQ(sentChanges[0].toMap().value(QLatin1String("op")).toString(), QStringLiteral("u"));
    EXPECT_EQ(sentChanges[0].toMap().value(QLatin1String("old")).toArray()[1].toInteger(), 5);
    EXPECT_EQ(sentChanges[0].toMap().value(QLatin1String("new")).toArray()[1].toInteger(), 50);
    EXPECT_EQ(sentChanges[1].toMap().value(QLatin1String("op")).toString(), QStringLiteral("i"));
    EXPECT_TRUE(sentChanges[1].toMap().value(QLatin1String("new")).toArray()[0].isNull());
    EXPECT_EQ(sentChanges[2].toMap().value(QLatin1String("op")).toString(), QStringLiteral("d"));
    EXPECT_EQ(sentChanges[2].toMap().value(QLatin1String("old")).toArray()[0].toInteger(), 11);
    // The signal fires once, for the insert, while the server's row with key 99 is current.
    EXPECT_EQ(reread, 1);
    EXPECT_EQ(rereadKey, 99);
    EXPECT_FALSE(ds.hasPendingUpdates());
    // Row 11 is gone and the new row takes key 99 from the answer; its reason "new" came from the
    // server, since the user never set it.
    EXPECT_EQ(visibleIds(ds), (QList<qint64>{10, 12, 99}));
    ASSERT_TRUE(ds.locate(QStringLiteral("bidid"), {99}));
    EXPECT_EQ(ds.fieldByName(u"bidreason").asString(), QStringLiteral("new"));
}

TEST_F(BidsTest, ARefusedApplyChangesNothingAndCancelUpdatesRestores)
{
    ds.first();
    ds.edit();
    ds.fieldByName(u"bidamount").setInteger(50);
    ds.post();
    ds.last();
    ds.deleteRecord();
    ds.append();
    ds.fieldByName(u"bidamount").setInteger(1);
    ds.post();
    // An "error" entry makes FakeLink throw its text, as a refused apply.
    link.handler = [](const QCborMap &) {
        return QCborMap{{QLatin1String("error"), QStringLiteral("Bod geweigerd")}};
    };
    try {
        ds.applyUpdates();
        FAIL() << "no error";
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "Bod geweigerd");
    }
    // A refused apply keeps all three changes pending, and refresh refuses to run while any are.
    EXPECT_EQ(ds.pendingUpdateCount(), 3);
    EXPECT_THROW(ds.refresh(), DataSetError); // pending changes first

    // cancelUpdates drops the appended row, brings back the deleted row 12 and restores amount 5
    // on row 10.
    ds.cancelUpdates();
    EXPECT_FALSE(ds.hasPendingUpdates());
    EXPECT_EQ(ds.recordCount(), 3);
    ASSERT_TRUE(ds.locate(QStringLiteral("bidid"), {10}));
    EXPECT_EQ(ds.fieldByName(u"bidamount").asInteger(), 5);
    EXPECT_TRUE(ds.locate(QStringLiteral("bidid"), {12}));
}

TEST_F(BidsTest, RefreshKeepsTheFilterAndTheCurrentRowByKey)
{
    ds.setFilter(QStringLiteral("bidsendtoxbq = false"));
    ds.setFiltered(true);
    ASSERT_TRUE(ds.locate(QStringLiteral("bidid"), {12}));
    link.handler = [](const QCborMap &) {
        // The refreshed answer adds row 9 and changes row 12's amount to 8.
        return datasetAnswer(bidFields(),
                             {QCborArray{9, 1, 1.0, "z", false}, QCborArray{10, 5, 1.5, "a", false},
                              QCborArray{11, 6, 2.5, "b", true},
                              QCborArray{12, 8, 3.5, nullptr, false}});
    };
    ds.refresh();
    // The filter still hides row 11, and the cursor finds row 12 again by its key although its
    // visible index moved from 1 to 2.
    EXPECT_EQ(visibleIds(ds), (QList<qint64>{9, 10, 12}));
    EXPECT_EQ(ds.fieldByName(u"bidid").asInteger(), 12);
    EXPECT_EQ(ds.fieldByName(u"bidamount").asInteger(), 8);
}

TEST_F(BidsTest, BroadcastRowsAreMergedByKeyWithTheRowCurrentDuringTheEvent)
{
    ds.setRecNo(1);
    QList<QPair<RowOp, qint64>> events;
    // Records each merged row's operation with the key current during the signal; a deleted row
    // has no key to read, so -1 is stored.
    QObject::connect(&ds, &ClientDataSet::afterApplyRow, &ds, [&](RowOp op) {
        events.append({op, op == RowOp::Delete ? -1 : ds.fieldByName(u"bidid").asInteger()});
    });
    // Another column order, one column this dataset lacks, and the key.
    const QCborArray fields{QCborArray{"other", "string", 5, false},
                            QCborArray{"bidamount", "integer", 0, false},
                            QCborArray{"bidid", "autoinc", 0, true}};
    // The provider name differs only in case and is still matched; columns are matched by name, so
    // "other" is skipped. The changes update row 10 to amount 60, insert 13, delete 12 and insert
    // 11, which already exists.
    link.broadcast(QStringLiteral("DMXBQ.apBidsFilteredKoper"), fields,
                   {change("u", {"x", 60, 10}), change("i", {"y", 1, 13}),
                    change("d", {"z", 0, 12}), change("i", {"y", 2, 11})});
    // A broadcast for another provider changes nothing and adds no event.
    link.broadcast(QStringLiteral("dmXBQ.apOther"), fields, {change("d", {"z", 0, 10})});

    ASSERT_EQ(events.size(), 4);
    EXPECT_EQ(events[0], qMakePair(RowOp::Update, qint64(10)));
    EXPECT_EQ(events[1], qMakePair(RowOp::Insert, qint64(13)));
    EXPECT_EQ(events[2].first, RowOp::Delete);
    EXPECT_EQ(events[3], qMakePair(RowOp::Insert, qint64(11))); // known key: an update
    EXPECT_EQ(visibleIds(ds), (QList<qint64>{10, 11, 13}));
    // The cursor returns to row 11, which was current before the broadcast.
    EXPECT_EQ(ds.fieldByName(u"bidid").asInteger(), 11); // the user's row again
    ASSERT_TRUE(ds.locate(QStringLiteral("bidid"), {10}));
    EXPECT_EQ(ds.fieldByName(u"bidamount").asInteger(), 60);
    // Columns missing from the broadcast keep their old values, and merging queues no update.
    EXPECT_EQ(ds.fieldByName(u"bidreason").asString(), QStringLiteral("a")); // not in the broadcast
    EXPECT_FALSE(ds.hasPendingUpdates());
}

// The price of a bid as another session stored it, broadcast to this client.
void broadcastPrice(FakeLink &link, double price, int bidId = 11)
{
    // The fields are sent as key then price, so each change row reads {id, price}.
    link.broadcast(
        QStringLiteral("dmXBQ.apBidsFilteredKoper"),
        {QCborArray{"bidid", "autoinc", 0, true}, QCborArray{"bidprice", "float", 0, false}},
        {change("u", {bidId, price})});
}

// The old price sent for the one change of the apply the link was asked for.
double sentOldPrice(const FakeLink &link)
{
    // Takes the last recorded request; old-row column 2 is bidprice in the bidFields order.
    const QCborArray changes = link.requests.constLast().value(QLatin1String("changes")).toArray();
    return changes.at(0).toMap().value(QLatin1String("old")).toArray().at(2).toDouble();
}

// A broadcast for a row under a changed edit, or with its change pending, waits: the change is
// sent with the row the user saw, and the broadcast is merged once the edit or the change is
// cancelled (the server's answer replaces it when the change is stored).
// The server sends a write's rows after its answer, merged with the writer's later ones: a
// broadcast that arrived before the answer of a later apply of the row is of an earlier write and
// does not put the older row back; one that arrived after it is merged.
TEST_F(BidsTest, ABroadcastThatArrivedBeforeAnApplysAnswerDoesNotPutAnOlderRowBack)
{
    ASSERT_TRUE(ds.locate(QStringLiteral("bidid"), {11}));
    ds.edit();
    ds.fieldByName(u"bidprice").setFloat(6.0);
    link.handler = [](const QCborMap &) {
        return datasetAnswer(bidFields(), one(QCborArray{11, 6, 6.0, "b", true}));
    };
    // Row 11 takes arrival 7 from the apply's answer; the edit open during applyUpdates is sent
    // with it.
    link.answerArrival = 7;
    ds.applyUpdates();
    ASSERT_EQ(ds.fieldByName(u"bidprice").asFloat(), 6.0);
    // Arrival 5 comes before 7, so this broadcast is of an earlier write and the price stays 6.
    link.broadcastArrival = 5;
    broadcastPrice(link, 3.0);
    EXPECT_EQ(ds.fieldByName(u"bidprice").asFloat(), 6.0);
    // Arrival 6 still comes before the 7 the row kept through the refresh and is skipped, while 9
    // comes after it and is merged, giving 8.
    ds.refresh(); // the row keeps its answer's arrival
    link.broadcastArrival = 6;
    broadcastPrice(link, 3.5);
    link.broadcastArrival = 9;
    broadcastPrice(link, 8.0);
    EXPECT_EQ(ds.fieldByName(u"bidprice").asFloat(), 8.0);
}

TEST_F(BidsTest, ABroadcastWaitsForTheChangedEditOfItsRow)
{
    ds.setRecNo(1);
    int events = 0;
    QObject::connect(&ds, &ClientDataSet::afterApplyRow, &ds, [&] { ++events; });
    ds.edit();
    ds.fieldByName(u"bidamount").setInteger(9);
    // The amount changed, so the broadcast waits: handlers hear of it, but the field and the
    // cached row at index 1 keep 2.5.
    broadcastPrice(link, 7.5);
    EXPECT_EQ(events, 1); // the handlers hear of it at once
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(ds.fieldByName(u"bidprice").asFloat(), 2.5);
    EXPECT_EQ(ds.value(1, ds.fieldIndex(u"bidprice")).toDouble(), 2.5);

    // Cancelled: the row takes what waited.
    ds.cancel();
    // Cancel merges the waiting price 7.5 and brings the amount back to 6.
    EXPECT_EQ(ds.fieldByName(u"bidprice").asFloat(), 7.5);
    EXPECT_EQ(ds.fieldByName(u"bidamount").asInteger(), 6);

    // Posted: the change is pending and the broadcast waits on; the apply sends the row as read.
    ds.edit();
    ds.fieldByName(u"bidamount").setInteger(9);
    broadcastPrice(link, 8.5);
    ds.post();
    broadcastPrice(link, 9.5);
    // Both broadcasts wait behind the posted change, and the refused apply still sent the row as
    // read, with price 7.5.
    EXPECT_EQ(ds.fieldByName(u"bidprice").asFloat(), 7.5);
    link.handler = [](const QCborMap &) {
        return QCborMap{{QLatin1String("error"), QStringLiteral("gewijzigd")}};
    };
    EXPECT_THROW(ds.applyUpdates(), std::exception);
    EXPECT_EQ(sentOldPrice(link), 7.5);
    EXPECT_EQ(ds.fieldByName(u"bidprice").asFloat(), 7.5); // still pending as it was
    ds.cancelUpdates();
    // cancelUpdates merges the latest waiting price, 9.5, and restores amount 6.
    EXPECT_EQ(ds.fieldByName(u"bidprice").asFloat(), 9.5);
    EXPECT_EQ(ds.fieldByName(u"bidamount").asInteger(), 6);
    EXPECT_EQ(ds.fieldByName(u"bidid").asInteger(), 11);

    // Stored: the server's row stands, not what waited before it.
    ds.edit();
    ds.fieldByName(u"bidamount").setInteger(4);
    broadcastPrice(link, 1.0);
    link.handler = [](const QCborMap &) {
        return datasetAnswer(bidFields(), one(QCborArray{11, 4, 9.5, "b", true}));
    };
    // The apply sends old price 9.5, and the server's row replaces the waiting 1.0; cancelUpdates
    // then has nothing to undo, so amount 4 stays.
    ds.applyUpdates();
    EXPECT_EQ(sentOldPrice(link), 9.5);
    EXPECT_EQ(ds.fieldByName(u"bidprice").asFloat(), 9.5);
    ds.cancelUpdates();
    EXPECT_EQ(ds.fieldByName(u"bidprice").asFloat(), 9.5);
    EXPECT_EQ(ds.fieldByName(u"bidamount").asInteger(), 4);

    // A deletion waits as well.
    ds.edit();
    ds.fieldByName(u"bidamount").setInteger(3);
    // A waiting deletion keeps the row while the edit is open and removes it on cancel.
    link.broadcast(QStringLiteral("dmXBQ.apBidsFilteredKoper"),
                   one(QCborArray{"bidid", "autoinc", 0, true}), {change("d", {11})});
    EXPECT_EQ(ds.recordCount(), 3);
    ds.cancel();
    EXPECT_EQ(visibleIds(ds), (QList<qint64>{10, 12}));

    // An edit begun as read holds from its start, and its post sends the row even unchanged.
    ASSERT_TRUE(ds.locate(QStringLiteral("bidid"), {10}));
    // editAsRead holds broadcasts even before anything changes, and its post queues an update
    // although no field changed.
    ds.editAsRead();
    broadcastPrice(link, 4.5, 10);
    EXPECT_EQ(ds.fieldByName(u"bidprice").asFloat(), 1.5);
    ds.post();
    EXPECT_EQ(ds.pendingUpdateCount(), 1);
    ds.cancelUpdates();
    EXPECT_EQ(ds.fieldByName(u"bidprice").asFloat(), 4.5);

    // A deletion from a changed edit is sent with the row as read, what waited merged after.
    ds.edit();
    ds.fieldByName(u"bidamount").setInteger(2);
    // The waiting 5.5 stays behind the deletion; the refused apply sends old price 4.5, and
    // cancelUpdates brings the row back with 5.5 merged and amount 5 restored.
    broadcastPrice(link, 5.5, 10);
    ds.deleteRecord();
    link.handler = [](const QCborMap &) {
        return QCborMap{{QLatin1String("error"), QStringLiteral("gewijzigd")}};
    };
    EXPECT_THROW(ds.applyUpdates(), std::exception);
    EXPECT_EQ(sentOldPrice(link), 4.5);
    ds.cancelUpdates();
    ASSERT_TRUE(ds.locate(QStringLiteral("bidid"), {10}));
    EXPECT_EQ(ds.fieldByName(u"bidprice").asFloat(), 5.5);
    EXPECT_EQ(ds.fieldByName(u"bidamount").asInteger(), 5);
}

// An edit that changed nothing is no change to keep: the row and the edit take the broadcast at
// once, and a change made afterwards is sent with the row as it now stands.
TEST_F(BidsTest, AnUnchangedEditFollowsTheBroadcastOfItsRow)
{
    ds.setRecNo(1);
    ds.edit();
    QSignalSpy changed(&ds, &ClientDataSet::rowChanged);
    // An unchanged edit takes the broadcast at once: the state stays Edit, the field and the
    // cached row both read 7.5, and rowChanged fires.
    broadcastPrice(link, 7.5);
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(ds.fieldByName(u"bidprice").asFloat(), 7.5);
    EXPECT_EQ(ds.value(1, ds.fieldIndex(u"bidprice")).toDouble(), 7.5);
    EXPECT_FALSE(changed.isEmpty());
    ds.fieldByName(u"bidamount").setInteger(9);
    link.handler = [](const QCborMap &) {
        return datasetAnswer(bidFields(), one(QCborArray{11, 9, 7.5, "b", true}));
    };
    ds.applyUpdates();
    // The later change is sent with 7.5 as the old price, the row as it stood when the change
    // began.
    EXPECT_EQ(sentOldPrice(link), 7.5);
}

TEST_F(BidsTest, RefetchCopiesChangedColumnsWithoutMarkingTheRow)
{
    ds.setRecNo(1);
    QString sentSql;
    // The answer names the key in upper case and adds a column the dataset lacks; only bidreason
    // is copied.
    link.handler = [&](const QCborMap &request) {
        sentSql = request.value(QLatin1String("sql")).toString();
        return datasetAnswer({QCborArray{"BIDID", "integer", 0, false},
                              QCborArray{"bidreason", "string", 80, false},
                              QCborArray{"extra", "integer", 0, false}},
                             one(QCborArray{11, "fresh", 1}));
    };
    ds.refetchRow(QStringLiteral("SELECT * FROM VWALLBIDS WITH (NOLOCK)"));
    // The key field name and the current key value are appended to the query as a where clause on
    // a new line.
    EXPECT_EQ(sentSql, QStringLiteral("SELECT * FROM VWALLBIDS WITH (NOLOCK)\n Where bidid = 11"));
    EXPECT_EQ(ds.fieldByName(u"bidreason").asString(), QStringLiteral("fresh"));
    EXPECT_FALSE(ds.hasPendingUpdates());

    // An answer with no row leaves the current row as it was.
    link.handler = [](const QCborMap &) { return datasetAnswer(bidFields(), {}); };
    ds.refetchRow(QStringLiteral("select 1")); // no row: nothing changes
    EXPECT_EQ(ds.fieldByName(u"bidreason").asString(), QStringLiteral("fresh"));
}

TEST(ClientDataSetKeys, RefetchWithoutKeyFieldsNeedsPrimeFields)
{
    FakeLink link;
    ClientDataSet ds;
    openWith(ds, link,
             datasetAnswer(one(QCborArray{"a", "integer", 0, false}), one(QCborArray{1})));
    // The answer's only field is not marked as a key, so refetchRow throws before sending anything
    // and the request count stays the same.
    const int before = int(link.requests.size());
    try {
        ds.refetchRow(QStringLiteral("select * from t"));
        FAIL();
    } catch (const DataSetError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Prime Fields required"));
    }
    EXPECT_EQ(link.requests.size(), before); // nothing sent
}

TEST(ClientDataSetFields, DeclaredFieldsMustBeInTheAnswerAndExtrasAreDropped)
{
    FakeLink link;
    ClientDataSet ds;
    ds.addField(QStringLiteral("a"), FieldType::Integer);
    ds.addField(QStringLiteral("b"), FieldType::String, 5);
    // Declared field b is missing from the answer, so open throws and the dataset stays closed.
    EXPECT_THROW(openWith(ds, link, datasetAnswer(one(QCborArray{"a", "integer", 0, false}), {})),
                 DataSetError);
    EXPECT_FALSE(ds.isActive());
    // Names match regardless of case, the undeclared blob column is dropped, and float 3.0 is read
    // into the declared integer field as 3.
    openWith(ds, link,
             datasetAnswer({QCborArray{"B", "string", 5, false}, QCborArray{"x", "blob", 0, false},
                            QCborArray{"A", "float", 0, false}},
                           one(QCborArray{"t", QByteArray("big"), 3.0})));
    EXPECT_EQ(ds.fieldCount(), 2);
    EXPECT_EQ(ds.fieldByName(u"a").asInteger(), 3);
    EXPECT_EQ(ds.fieldDef(0).type, FieldType::Integer); // the declared type wins
}

TEST(ClientDataSetFields, LookupFieldsReadTheirSourceAndAreEmptyWhileItIsClosed)
{
    FakeLink sexLink;
    ClientDataSet sex;
    sex.setProviderName(QStringLiteral("dmXBQ.apSex"));
    ClientDataSet cultivars;
    cultivars.addField(QStringLiteral("cltid"), FieldType::Integer, 0, true);
    cultivars.addField(QStringLiteral("cltsexudb"), FieldType::Integer);
    // The lookup takes cltsexudb from this row, finds the sex row whose sexudb equals it and shows
    // that row's sexdescription.
    cultivars.addLookupField(QStringLiteral("sexname"), FieldType::String, 20,
                             QStringLiteral("cltsexudb"), &sex, QStringLiteral("sexudb"),
                             QStringLiteral("sexdescription"));
    FakeLink link;
    openWith(cultivars, link,
             datasetAnswer({QCborArray{"cltid", "integer", 0, true},
                            QCborArray{"cltsexudb", "integer", 0, false}},
                           {QCborArray{1, 7}, QCborArray{2, 8}}));
    // While the source is closed the lookup reads as null and as an empty string.
    EXPECT_TRUE(cultivars.fieldByName(u"sexname").isNull());
    EXPECT_EQ(cultivars.fieldByName(u"sexname").asString(), QString());

    openWith(sex, sexLink,
             datasetAnswer({QCborArray{"sexudb", "integer", 0, false},
                            QCborArray{"sexdescription", "string", 20, false}},
                           one(QCborArray{7, "Tulp"})));
    // Row 1 holds 7, which the source has; row 2 holds 8, which it lacks, so it reads null.
    EXPECT_EQ(cultivars.fieldByName(u"sexname").asString(), QStringLiteral("Tulp"));
    cultivars.next();
    EXPECT_TRUE(cultivars.fieldByName(u"sexname").isNull());
    cultivars.edit();
    // Lookup fields cannot be set, even during an edit.
    EXPECT_THROW(cultivars.fieldByName(u"sexname").setString(QStringLiteral("x")), DataSetError);
}

TEST(ClientDataSetProcedures, OutputsAreTypedAndAnEmptyOneIsNull)
{
    FakeLink link;
    ClientDataSet sp;
    sp.setProcedureName(QStringLiteral("spCheckBuyerLimit"));
    sp.setLink(&link);
    // Parameters take a name, a data type and, for the two in-out ones, a direction.
    sp.params().add(QStringLiteral("@buyerid"), Net::DataType::Integer).setInteger(5);
    sp.params()
        .add(QStringLiteral("@amountallowed"), Net::DataType::Float, Net::ParamDirection::InOut)
        .setFloat(0);
    sp.params()
        .add(QStringLiteral("@amountcurrent"), Net::DataType::Float, Net::ParamDirection::InOut)
        .setFloat(0);
    sp.params().add(QStringLiteral("@unset"), Net::DataType::String);
    QCborMap sent;
    link.handler = [&](const QCborMap &request) {
        sent = request;
        QCborMap outputs;
        outputs.insert(QLatin1String("@AMOUNTALLOWED"), 1500.01);
        outputs.insert(QLatin1String("@amountcurrent"), nullptr);
        outputs.insert(QLatin1String("@buyerid"), 99); // an input is not overwritten
        return QCborMap{{QLatin1String("outputs"), outputs}};
    };
    // execute sends one exec request and leaves the dataset closed.
    sp.execute();
    EXPECT_FALSE(sp.isActive());
    EXPECT_EQ(sent.value(QLatin1String("t")).toString(), QStringLiteral("exec"));
    EXPECT_EQ(sent.value(QLatin1String("procedure")).toString(),
              QStringLiteral("spCheckBuyerLimit"));
    const QCborArray params = sent.value(QLatin1String("params")).toArray();
    ASSERT_EQ(params.size(), 4);
    // The parameter that was never set goes out with a null value.
    EXPECT_TRUE(params[3].toMap().value(QLatin1String("value")).isNull());
    // Outputs match names regardless of case, a null output makes its parameter null, and the 99
    // returned for the input @buyerid is ignored.
    EXPECT_EQ(sp.params().paramByName(u"@amountallowed").asFloat(), 1500.01);
    EXPECT_TRUE(sp.params().paramByName(u"@amountcurrent").isNull());
    EXPECT_EQ(sp.params().paramByName(u"@buyerid").asInteger(), 5);
}

TEST(ClientDataSetControls, DisableNestsAndSignalsResumeWithOneReset)
{
    FakeLink link;
    ClientDataSet ds;
    openWith(ds, link, filterTableAnswer());
    QSignalSpy resets(&ds, &ClientDataSet::dataReset);
    QSignalSpy moves(&ds, &ClientDataSet::currentChanged);
    // Disabling nests: after two disables, one enable still leaves controls disabled.
    ds.disableControls();
    ds.disableControls();
    ds.next();
    ds.setFilter(QStringLiteral("id > 1"));
    ds.setFiltered(true);
    // Navigation and the filter change raise no signals while disabled.
    ds.enableControls();
    EXPECT_TRUE(ds.controlsDisabled());
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(moves.count(), 0);
    // The last enable emits exactly one dataReset and one currentChanged for all that happened
    // meanwhile.
    ds.enableControls();
    EXPECT_FALSE(ds.controlsDisabled());
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(moves.count(), 1);
}

TEST(ClientDataSetFields, AnEmptyResultReadsAsNullsAndAClosedDatasetThrows)
{
    FakeLink link;
    ClientDataSet ds;
    ds.addField(QStringLiteral("a"), FieldType::Integer);
    // Reading a field of a dataset that was never opened throws.
    EXPECT_THROW(ds.fieldByName(u"a").asInteger(), DataSetError);
    openWith(ds, link, datasetAnswer(one(QCborArray{"a", "integer", 0, false}), {}));
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(ds.eof());
    // On an empty result the field reads as null and asInteger as 0, while edit and deleteRecord
    // throw.
    EXPECT_TRUE(ds.fieldByName(u"a").isNull());
    EXPECT_EQ(ds.fieldByName(u"a").asInteger(), 0);
    EXPECT_THROW(ds.edit(), DataSetError);
    EXPECT_THROW(ds.deleteRecord(), DataSetError);
}
