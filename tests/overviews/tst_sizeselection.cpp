/*
 * Tests the size picker that OpenSizeSelection opens for a cultivar id. The picker lists only that
 * cultivar's valid sizes and returns whether a size was confirmed. On confirm, the client's
 * tblSize is left positioned on the chosen row. Cancelling leaves the table's current row as it
 * was. A valid size that the client table does not hold is never accepted.
 */
#include "demands_fixture.h"

#include "overviews/unSizeSelection.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr int kApeldoorn = 1; // valid in the sizes 9/10, 10/11, 10/12 and 11/12 (ids 5 to 8)

class SizeSelectionTest : public DemandsTest
{
protected:
    static Db::ClientDataSet &sizes() { return dmXBQClient->tblSize(); }
    // Reads szeid from whatever record tblSize currently stands on.
    static int currentSize() { return int(sizes().fieldByName(u"szeid").asInteger()); }
};

TEST_F(SizeSelectionTest, ListsTheCultivarsSizesAndLeavesTheTableOnTheConfirmedOne)
{
    QStringList shown;
    const WhenShown<TfrmSizeSelection> onPicker([&](TfrmSizeSelection &w) {
        shown = columnTexts(w.cxGrid1, QStringLiteral("szedescription"));
        EXPECT_EQ(QApplication::focusWidget(), w.edZoek);
        // Focus starts in the search field. Down moves it into the grid on 9/10, the next Down
        // goes to 10/11, and Return confirms id 6.
        QTest::keyClick(w.edZoek, Qt::Key_Down);
        ASSERT_TRUE(w.cxGrid1->isAncestorOf(QApplication::focusWidget()));
        pressInFocus(Qt::Key_Down);
        pressInFocus(Qt::Key_Return);
    });
    EXPECT_TRUE(OpenSizeSelection(kApeldoorn));
    EXPECT_EQ(shown, (QStringList{"9/10", "10/11", "10/12", "11/12"}));
    EXPECT_EQ(currentSize(), 6); // 10/11
}

TEST_F(SizeSelectionTest, CancelLeavesTheSizesWhereTheyStood)
{
    // The table is placed on id 3 first, so the check after each cancel can see that moving the
    // grid to row 2 did not move the table.
    sizes().open();
    ASSERT_TRUE(sizes().locate(QStringLiteral("szeid"), {3}));
    for (const Qt::Key key : {Qt::Key_F12, Qt::Key_Escape}) {
        const WhenShown<TfrmSizeSelection> onPicker([&](TfrmSizeSelection &w) {
            w.cxGrid1->setFocusedDisplayRow(2);
            QTest::keyClick(&w, key);
        });
        EXPECT_FALSE(OpenSizeSelection(kApeldoorn));
        EXPECT_EQ(currentSize(), 3);
    }
}

// The search keeps the sizes whose description holds the text as typed, in capitals, in small
// letters or with a capital first; the button empties it.
TEST_F(SizeSelectionTest, SearchKeepsTheSizesThatContainTheText)
{
    // None of these descriptions has a slash, so dropping rows with one leaves only these. For
    // "mIx", 'miX' matches neither the typed text, all capitals, all small letters nor
    // capital-first, so it is not shown.
    serverSql(QStringLiteral(
        "INSERT INTO TBLSIZE (szeid, szedescription, szeudb, szeBackOffice, szeActive) VALUES "
        "(101, 'A-MAAT', 101, 101, 1), (102, 'maat b', 102, 102, 1), (103, 'KLEIN', 103, 103, 1),"
        " (104, 'xmIx', 104, 104, 1), (105, 'MIX', 105, 105, 1), (106, 'mix', 106, 106, 1),"
        " (107, 'Mix 5', 107, 107, 1), (108, 'miX', 108, 108, 1)"));
    struct Case
    {
        const char *typed;
        QStringList shown;
    };
    const Case cases[] = {
        {"a", {"A-MAAT", "maat b"}},
        {"mIx", {"xmIx", "MIX", "mix", "Mix 5"}},
        {"zz", {}},
    };
    const WhenShown<TfrmSizeSelection> onPicker([&](TfrmSizeSelection &w) {
        // The row count before any search lets the check after the clear button compare against
        // the full list.
        const int all = w.cxGrid1->dataRowCount();
        for (const Case &c : cases) {
            SCOPED_TRACE(c.typed);
            w.edZoek->clear();
            QTest::keyClicks(w.edZoek, QString::fromLatin1(c.typed));
            QStringList shown = columnTexts(w.cxGrid1, QStringLiteral("szedescription"));
            shown.removeIf([](const QString &s) { return s.contains(QLatin1Char('/')); });
            EXPECT_EQ(shown, c.shown);
        }
        w.RzToolButton1->click();
        EXPECT_EQ(w.edZoek->text(), "");
        EXPECT_EQ(QApplication::focusWidget(), w.edZoek);
        EXPECT_EQ(w.cxGrid1->dataRowCount(), all);
        QTest::keyClick(&w, Qt::Key_F12);
    });
    EXPECT_FALSE(OpenSizeSelection(0));
}

// A valid size that tblSize does not hold is no choice.
TEST_F(SizeSelectionTest, ASizeTheTableLacksIsNoChoice)
{
    // tblSize is opened before size 120 is inserted on the server, so the client table lacks it
    // even though cultivar 1 is linked to it. Choosing it with F2 must still give false.
    sizes().open();
    serverSql(QStringLiteral(
        "INSERT INTO TBLSIZE (szeid, szedescription, szeudb, szeBackOffice, szeActive) VALUES "
        "(120, '20/22', 120, 120, 1); "
        "INSERT INTO TBLCULTIVARSIZES (cszcultivarid, cszsizeid) VALUES (1, 120)"));
    const WhenShown<TfrmSizeSelection> onPicker([&](TfrmSizeSelection &w) {
        ASSERT_TRUE(
            focusRowWith(w.cxGrid1, QStringLiteral("szedescription"), QStringLiteral("20/22")));
        QTest::keyClick(&w, Qt::Key_F2);
    });
    EXPECT_FALSE(OpenSizeSelection(kApeldoorn));
}

} // namespace
