/*
 * Tests Providers::applyChanges on a fresh copy of the demo database. Each change is an operation
 * letter ('i', 'u' or 'd'), the row as the client held it and the new row, with values placed by
 * the field list. A successful apply answers the stored rows (answerRows) and the rows to
 * broadcast (changedRows). A refused batch throws ApplyError and must leave every table as it was.
 * The fixture picks a lot to bid on, builds the session a user would hold and builds bid rows in
 * field order.
 */
#include "server/db/demodatabase.h"

#include "core/links.h"
#include "providers/applyupdates.h"
#include "providers/providers.h"

#include "platform/net/values.h"

#include <gtest/gtest.h>

namespace {

using namespace Providers;

// The bid columns the bid entry writes, in the order the client sends them here.
const QStringList bidFields = {
    QStringLiteral("bidid"),
    QStringLiteral("bidsupplyid"),
    QStringLiteral("bidproducerid"),
    QStringLiteral("biduserid"),
    QStringLiteral("bidamount"),
    QStringLiteral("bidprice"),
    QStringLiteral("bidsendtoxbq"),
    QStringLiteral("bidcommissionair"),
    QStringLiteral("biddeliverytelnumber"),
    QStringLiteral("bidDateTime"),
    QStringLiteral("splcultivar"), // a lot column: never written
    QStringLiteral("bidminamount"),
};

class Apply : public ::testing::Test
{
protected:
    // Picks the smallest direct catalogue lot with at least 9 boxes, since one case bids 9;
    // casting splselldate to an integer lets a time of day on the lot still match the catalogue
    // day.
    void SetUp() override
    {
        // Each test gets its own copy, so rows written in one test never reach another.
        m_db = TestDb::demoCopy();
        // A direct lot of the catalogue that takes every amount the cases bid.
        m_lot = TestDb::count(
            m_db.get(),
            QByteArray(
                "SELECT MIN(splid) FROM TBLSUPPLY WHERE spltotalamount > 0 AND splauction = 0"
                " AND IFNULL(splIsSelect, 0) = 0 AND splsendtoxbq = 1 AND splboxes >= 9"
                " AND CAST(splselldate AS INTEGER) = " +
                QByteArray::number(catalogDay()))
                .constData());
    }

    // Builds the session the server would hold for user: the catalogue date, the users he may act
    // for according to Server::actingUsers, and the phase.
    ApplySession sessionOf(qint64 user)
    {
        ApplySession s;
        s.context.sessionUser = user;
        s.context.catalogDate = Rtl::DateTime::fromDate(TestDb::catalogDate).days;
        s.users = Server::actingUsers(m_db.get(), user);
        s.phase = {1, true, catalogDay(), catalogDay() + 1};
        return s;
    }

    // The catalogue date as a day count, which the lot query and the phase compare against.
    static double catalogDay() { return Rtl::DateTime::fromDate(TestDb::catalogDate).days; }

    // placedBy goes into bidcommissionair, apart from buyer; the splcultivar value "999" lets a
    // test see whether the server stores it.
    QCborArray bidRow(const QCborValue &id, qint64 buyer, qint64 placedBy, qint64 amount,
                      double price, bool sent = false) const
    {
        return QCborArray{id,
                          m_lot,
                          100,
                          buyer,
                          amount,
                          price,
                          sent,
                          placedBy,
                          QStringLiteral("0252123456"),
                          Net::dateTimeValue(Rtl::DateTime::fromDays(46188.5)),
                          QStringLiteral("999"),
                          1};
    }

    // Defaults to the bid entry's provider and bidFields; the result of findProvider is
    // dereferenced, so provider must name an existing one.
    ApplyResult apply(qint64 user, const QList<Change> &changes,
                      const char *provider = "apBidsFilteredKoper",
                      const QStringList &fields = bidFields)
    {
        return applyChanges(m_db.get(), *findProvider(QString::fromLatin1(provider)),
                            sessionOf(user), fields, changes);
    }

    qint64 bidCount() { return TestDb::count(m_db.get(), "SELECT COUNT(*) FROM TBLBIDS"); }

    TestDb::DbPtr m_db;
    qint64 m_lot = 0;
};

TEST_F(Apply, InsertGeneratesTheKeyAndAnswersTheStoredRow)
{
    const qint64 before = bidCount();
    // A null key asks the server to generate bidid.
    const ApplyResult result = apply(1, {{'i', {}, bidRow(QCborValue(nullptr), 1, 1, 3, 125.5)}});
    EXPECT_EQ(bidCount(), before + 1);
    ASSERT_EQ(result.answerRows.size(), 1);
    const qint64 key = result.answerRows.at(0).toArray().at(0).toInteger();
    EXPECT_GT(key, 0);
    // The lot column comes back as the server holds it, not as sent.
    EXPECT_NE(result.answerRows.at(0).toArray().at(10).toString(), QStringLiteral("999"));
    ASSERT_EQ(result.changedRows.size(), 1);
    EXPECT_EQ(result.changedRows.at(0).op, 'i');
    EXPECT_EQ(result.changedRows.at(0).row.values.at(0).toInteger(), key);
    EXPECT_EQ(TestDb::count(m_db.get(), QByteArray("SELECT bidactive FROM TBLBIDS WHERE bidid = " +
                                                   QByteArray::number(key))
                                            .constData()),
              1); // the table's default
}

TEST_F(Apply, UpdateWritesTheChangedColumnsAndDeleteRemovesTheRow)
{
    const ApplyResult inserted = apply(1, {{'i', {}, bidRow(QCborValue(nullptr), 1, 1, 3, 100)}});
    // The client holds the row as the server answered it (the server's time included).
    const QCborArray stored = inserted.answerRows.at(0).toArray();
    const QCborValue key = stored.at(0);
    QCborArray changed = stored;
    // Changes only the amount (index 4) to 5 and the price (index 5) to 110.
    changed[4] = 5;
    changed[5] = 110.0;
    const ApplyResult updated = apply(1, {{'u', stored, changed}});
    const QByteArray where = " FROM TBLBIDS WHERE bidid = " + QByteArray::number(key.toInteger());
    EXPECT_EQ(TestDb::count(m_db.get(), ("SELECT bidamount" + where).constData()), 5);
    EXPECT_EQ(updated.changedRows.at(0).op, 'u');

    // The delete's old row is the update's answer, the latest stored form.
    const ApplyResult deleted = apply(1, {{'d', updated.answerRows.at(0).toArray(), {}}});
    EXPECT_EQ(TestDb::count(m_db.get(), ("SELECT COUNT(*)" + where).constData()), 0);
    ASSERT_EQ(deleted.changedRows.size(), 1);
    EXPECT_EQ(deleted.changedRows.at(0).op, 'd');
    // The deleted row as it stood, for the filter of the broadcast.
    EXPECT_EQ(deleted.changedRows.at(0).row.values.at(0), key);

    // Made definitive: the flag is written too.
    const QCborArray next =
        apply(1, {{'i', {}, bidRow(QCborValue(nullptr), 1, 1, 3, 100)}}).answerRows.at(0).toArray();
    QCborArray sent = next;
    // Index 6 is bidsendtoxbq.
    sent[6] = true;
    apply(1, {{'u', next, sent}});
    EXPECT_EQ(
        TestDb::count(m_db.get(), QByteArray("SELECT bidsendtoxbq FROM TBLBIDS WHERE bidid = " +
                                             QByteArray::number(next.at(0).toInteger()))
                                      .constData()),
        1);
}

TEST_F(Apply, CommissionairWritesBidsForHisEndBuyers)
{
    // Buyer 4 with user 2 as the placing user: a bid a commissionair writes for an end buyer.
    const ApplyResult result = apply(2, {{'i', {}, bidRow(QCborValue(nullptr), 4, 2, 1, 90)}});
    EXPECT_EQ(result.answerRows.size(), 1);
}

// A text's length is counted in characters: one outside the BMP counts once.
TEST_F(Apply, TextLengthCountsCharacters)
{
    QCborArray tulips = bidRow(QCborValue(nullptr), 1, 1, 2, 80);
    // 32 characters outside the BMP are 64 UTF-16 code units but count as 32 and pass; one more
    // makes 33 and is refused, as the 33-character text of the refusal cases is.
    tulips[8] = QString::fromUcs4(U"\U0001F337").repeated(32);
    EXPECT_NO_THROW(apply(1, {{'i', {}, tulips}}));
    tulips[8] = tulips[8].toString() + QStringLiteral("x");
    EXPECT_THROW(apply(1, {{'i', {}, tulips}}), ApplyError);
}

TEST_F(Apply, RefusedChangesLeaveTheDatabaseUnchanged)
{
    // The smallest bid placed by commissionair 2; changing it as user 1 changes another user's
    // bid.
    const qint64 otherBid = TestDb::count(m_db.get(), "SELECT MIN(bidid) FROM TBLBIDS WHERE "
                                                      "bidcommissionair = 2");
    const QCborArray other = bidRow(otherBid, 4, 2, 1, 50);
    const qint64 endBuyersBid = TestDb::count(m_db.get(), "SELECT MIN(bidid) FROM TBLBIDS WHERE "
                                                          "bidcommissionair = 2 AND biduserid = 4");
    // The end-buyer cases need a demo bid placed by commissionair 2 for end buyer 4.
    ASSERT_GT(endBuyersBid, 0);
    const QCborArray placedForHim = bidRow(endBuyersBid, 4, 2, 1, 50);
    QCborArray nullAmount = placedForHim;
    nullAmount[4] = QCborValue(nullptr);
    // A valid insert for buyer 1; each refused row below differs from it in one value.
    const QCborArray good = bidRow(QCborValue(nullptr), 1, 1, 2, 80);
    QCborArray tooLong = good;
    tooLong[8] = QStringLiteral("x").repeated(33);
    QCborArray noLot = good;
    noLot[1] = 987654;
    QCborArray shortRow = good;
    // 11 values against the 12 fields.
    shortRow.removeLast();
    const auto withValue = [&](int column, const QCborValue &value) {
        QCborArray row = good;
        row[column] = value;
        return row;
    };
    const struct
    {
        const char *what;
        qint64 user;
        QList<Change> changes;
        const char *error; // a part of the error text
    } cases[] = {
        {"bid for another buyer",
         1,
         {{'i', {}, bidRow(QCborValue(nullptr), 4, 1, 1, 50)}},
         "biduserid"},
        {"bid placed in another user's name",
         4,
         {{'i', {}, bidRow(QCborValue(nullptr), 4, 2, 1, 50)}},
         "bidcommissionair"},
        {"update of another user's bid",
         1,
         {{'u', other, bidRow(otherBid, 4, 2, 9, 50)}},
         "andere gebruiker"},
        {"delete of another user's bid", 1, {{'d', other, {}}}, "andere gebruiker"},
        {"buyer taking another buyer's bid",
         1,
         {{'u', other, bidRow(otherBid, 1, 1, 1, 50)}},
         "andere gebruiker"},
        // The bid is his, but his commissionair placed it: only the placing user may change it.
        {"end buyer taking his commissionair's bid",
         4,
         {{'u', placedForHim, bidRow(endBuyersBid, 4, 4, 1, 50)}},
         "andere gebruiker"},
        {"amount emptied on an update", 2, {{'u', placedForHim, nullAmount}}, "altijd een waarde"},
        {"text longer than declared", 1, {{'i', {}, tooLong}}, "te lang"},
        {"lot that does not exist", 1, {{'i', {}, noLot}}, "aanvoerregel"},
        {"row shorter than the field list", 1, {{'i', {}, shortRow}}, "veldenlijst"},
        {"missing key", 1, {{'d', bidRow(QCborValue(nullptr), 1, 1, 1, 1), {}}}, "Sleutelveld"},
        {"key not there", 1, {{'d', bidRow(99999999, 1, 1, 1, 1), {}}}, "bestaat niet"},
        {"unknown operation", 1, {{'x', {}, good}}, "Onbekende wijziging"},
        // Values the client cannot produce, which would skew every buyer's block figures.
        {"negative amount", 1, {{'i', {}, withValue(4, -5)}}, "een aantal is 0 tot 1000000"},
        {"absurd price",
         1,
         {{'i', {}, withValue(5, 1e308)}},
         "een prijs is 0 tot 1000000 per 1000"},
        {"negative price",
         1,
         {{'i', {}, withValue(5, -1.0)}},
         "een prijs is 0 tot 1000000 per 1000"},
        {"endless price", 1, {{'i', {}, withValue(5, qInf())}}, "minimumprijs"},
        {"text as amount", 1, {{'i', {}, withValue(4, QStringLiteral("veel"))}}, "geheel"},
        {"megabyte as price", 1, {{'i', {}, withValue(5, QByteArray(1 << 20, 'x'))}}, "getal"},
        {"number as Boolean", 1, {{'i', {}, withValue(6, 7)}}, "waar of onwaar"},
        {"text as date", 1, {{'i', {}, withValue(9, QStringLiteral("gisteren"))}}, "datum"},
        // A good change before a refused one is rolled back with it.
        {"good then refused", 1, {{'i', {}, good}, {'d', other, {}}}, "andere gebruiker"},
    };
    const qint64 before = bidCount();
    const QString beforeSum = TestDb::scalar(m_db.get(), "SELECT SUM(bidamount) FROM TBLBIDS");
    // An ApplyError whose text holds the fragment passes, no error fails the case, and any other
    // exception type escapes the loop and fails the test.
    for (const auto &c : cases) {
        try {
            apply(c.user, c.changes);
            ADD_FAILURE() << c.what << ": not refused";
        } catch (const ApplyError &e) {
            EXPECT_TRUE(
                QString::fromUtf8(e.what()).contains(QLatin1String(c.error), Qt::CaseInsensitive))
                << c.what << ": " << e.what();
        }
        // Count and amount total unchanged after every case prove the whole batch was rolled back,
        // the good first change of the last case included.
        EXPECT_EQ(bidCount(), before) << c.what;
        EXPECT_EQ(TestDb::scalar(m_db.get(), "SELECT SUM(bidamount) FROM TBLBIDS"), beforeSum)
            << c.what;
    }
    // The database is usable afterwards: no transaction was left open.
    EXPECT_NO_THROW(apply(1, {{'i', {}, good}}));
}

TEST_F(Apply, ReadOnlyProvidersRefuseEveryChange)
{
    for (const char *provider : {"apSupplyFilteredKoper", "apUsers", "apCultivars", "apNewsletter",
                                 "apTransactionsFilteredKoper", "apBiedPercentage"}) {
        // Each listed provider must throw ApplyError for a delete of row {1}.
        EXPECT_THROW(apply(1, {{'d', QCborArray{1}, {}}}, provider, {QStringLiteral("x")}),
                     ApplyError)
            << provider;
    }
}

TEST_F(Apply, DemandsOfTheUserAndHisEndBuyers)
{
    const QStringList fields = {QStringLiteral("srqid"),       QStringLiteral("srquserid"),
                                QStringLiteral("srqcultivar"), QStringLiteral("srqsex"),
                                QStringLiteral("srqsize"),     QStringLiteral("srqPrice"),
                                QStringLiteral("srqLocation")};
    // A demand for end buyer 4 placed by commissionair 2, in the order of fields.
    const QCborArray demand{
        QCborValue(nullptr), 4,     QStringLiteral("3"),     QStringLiteral("1"),
        QStringLiteral("6"), 120.0, QStringLiteral("LOSWAL")};
    const ApplyResult result = apply(2, {{'i', {}, demand}}, "apSupplyRequestUser", fields);
    ASSERT_EQ(result.changedRows.size(), 1);
    // The broadcast row carries joined descriptions the client did not send, resolved from
    // cultivar "3" and sex "1".
    const ProviderRow &row = result.changedRows.at(0).row;
    EXPECT_EQ(row.values.at(indexOfField(row.fields, u"cltdescription")).toString(),
              QStringLiteral("PINK IMPRESSION"));
    EXPECT_EQ(row.values.at(indexOfField(row.fields, u"sexdescription")).toString(),
              QStringLiteral("TULP"));

    QCborArray foreign = demand;
    foreign[1] = 1; // the koper is not the commissionair's end buyer
    EXPECT_THROW(apply(2, {{'i', {}, foreign}}, "apSupplyRequestUser", fields), ApplyError);
    QCborArray longLocation = demand;
    // A location of 129 characters is refused.
    longLocation[6] = QStringLiteral("L").repeated(129);
    EXPECT_THROW(apply(2, {{'i', {}, longLocation}}, "apSupplyRequestUser", fields), ApplyError);
}

} // namespace
