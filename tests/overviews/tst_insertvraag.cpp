/*
 * Exercises the demand entry window (TfrmInsertVraag) against the appserver fixture of
 * DemandsTest: the order and messages of its checks, the focus a message leaves, the seller's
 * packaging, storing a demand, overwriting one, a refused save, the pickers, entry for an end
 * buyer, the open routine and screenshots. SetUp loads the cultivar, packaging and
 * active-condition lists before any window is built, because the window fills its combo boxes from
 * them. Most tests start from fillValid, which gives an entry that passes every check, and then
 * change one thing. Modal boxes are answered by a WhenShown handler: F2 confirms a box, F12
 * declines it.
 */
#include "demands_fixture.h"

#include "common/unWarningMessage.h"
#include "overviews/unQualitySelection.h"
#include "overviews/unSizeSelection.h"
#include "overviews/uninsertvraag.h"
#include "platform/ui/checklist.h"
#include "platform/ui/datefield.h"
#include "platform/ui/lookupcombobox.h"
#include "support/screenshot.h"
#include "support/tabwalk.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>

#include <optional>

namespace {

// Demo keys: the cultivar picker is expected to set group 1 along with this cultivar, and the size
// picker's second row is expected to be this size, shown as "10/11".
constexpr int kApeldoorn = 1; // a tulip (group 1)
constexpr int kSize1011 = 6;  // valid for APELDOORN

class InsertVraagTest : public DemandsTest
{
protected:
    // Returns early when the base setup failed fatally, so only that failure is reported and the
    // lists are never opened on a client that is not ready.
    void SetUp() override
    {
        DemandsTest::SetUp();
        if (HasFatalFailure())
            return;
        openLists();
    }

    // The lists the open routine loads.
    static void openLists()
    {
        dmXBQClient->tblCultivars().open();
        dmXBQClient->tblEmballage().open();
        // Closed before it is opened so the active conditions are always read again, even when an
        // earlier step left the dataset open.
        dmXBQClient->SpOverviewActiveConditions().close();
        dmXBQClient->SpOverviewActiveConditions().open();
    }

    static QString decimal(const char *text)
    {
        // Swaps '.' for the locale's decimal point, so decimal("2.5") becomes "2,5" where the
        // locale writes a comma, and the window parses the number as typed.
        return QString::fromLatin1(text).replace(QLatin1Char('.'), QLocale().decimalPoint());
    }

    // A complete entry that passes every check: APELDOORN 10/11, tomorrow, 10 boxes of 100, 50.
    static void fillValid(TfrmInsertVraag &w)
    {
        // Cultivar, then group, then size: the checks in ChecksTheEntryInOrder stop silently on
        // the first of these three that is empty.
        w.cbSoort->setKeyValue(kApeldoorn);
        w.cbGewas->setKeyValue(1);
        w.cbMaat->setKeyValue(kSize1011);
        // Tomorrow as whole days: today also passes the date check, while yesterday and an empty
        // date fail it.
        w.dtOntvangst->setDate(Rtl::DateTime::fromDays(Rtl::DateTime::now().wholeDays() + 1));
        w.edFusten->setText(QStringLiteral("10"));
        w.edInhoud->setText(QStringLiteral("100"));
        w.edPrice->setText(QStringLiteral("50"));
    }

    static qint64 today() { return Rtl::DateTime::now().wholeDays(); }

    // Runs the checks; the message shown (empty: none) and the check's result.
    static std::pair<QString, bool> validate(TfrmInsertVraag &w, bool confirmQuestion = true)
    {
        // The message stays empty when no box appears, which is the expected value for the cases
        // that pass silently.
        QString message;
        bool valid = false;
        {
            // MayShow lets the handler go unused, because many entries pass without a box. The
            // watch lives only inside the braces, so it has ended before the result is returned.
            const WhenShown<TfrmWarningMessage> onBox(
                [&](TfrmWarningMessage &box) {
                    message = box.memWarning->toPlainText().trimmed();
                    // F2 answers "yes" to the missing-price question and F12 answers "no". For the
                    // plain warnings, either key just closes the box.
                    QTest::keyClick(&box, confirmQuestion ? Qt::Key_F2 : Qt::Key_F12);
                },
                ModalWatch::MayShow);
            valid = w.ValidateVraag();
        }
        return {message, valid};
    }
};

// The checks in their order, each with its message and the control it focuses; the first three
// (nothing chosen) end the check without a word.
TEST_F(InsertVraagTest, ChecksTheEntryInOrder)
{
    using Change = std::function<void(TfrmInsertVraag &)>;
    // One entry of the table below: change turns the valid entry into the case, and message is
    // compared with the box's trimmed text.
    struct Case
    {
        const char *name;
        Change change;
        const char *message; // in the box's capitals; empty: none
        bool valid;
    };
    // Takes a pointer to a QLineEdit member and builds a change that sets that edit's text, so
    // each edit-based case is written in one line.
    const auto text = [](QLineEdit *TfrmInsertVraag::*edit, const QString &value) {
        return [edit, value](TfrmInsertVraag &w) { (w.*edit)->setText(value); };
    };
    // The bounds these cases pin down: boxes must be a whole number from 1 to 99999, content at
    // least 1, and a price at most 99999 (99999.01 fails). An empty price, and also 0.5, asks the
    // missing-price question, which is confirmed here, so the entry passes. The quality string is
    // 52 characters long and is refused.
    const Case cases[] = {
        {"no cultivar", [](TfrmInsertVraag &w) { w.cbSoort->setKeyValue({}); }, "", false},
        {"no group", [](TfrmInsertVraag &w) { w.cbGewas->setKeyValue({}); }, "", false},
        {"no size", [](TfrmInsertVraag &w) { w.cbMaat->setKeyValue({}); }, "", false},
        {"yesterday",
         [](TfrmInsertVraag &w) { w.dtOntvangst->setDate(Rtl::DateTime::fromDays(today() - 1)); },
         "ONGELDIGE DATUM INGEGEVEN", false},
        {"no date", [](TfrmInsertVraag &w) { w.dtOntvangst->clear(); }, "ONGELDIGE DATUM INGEGEVEN",
         false},
        {"today",
         [](TfrmInsertVraag &w) { w.dtOntvangst->setDate(Rtl::DateTime::fromDays(today())); }, "",
         true},
        {"0 boxes", text(&TfrmInsertVraag::edFusten, QStringLiteral("0")),
         "ONGELDIG AANTAL FUSTEN INGEGEVEN", false},
        {"2.5 boxes", text(&TfrmInsertVraag::edFusten, decimal("2.5")),
         "ONGELDIG AANTAL FUSTEN INGEGEVEN", false},
        {"100000 boxes", text(&TfrmInsertVraag::edFusten, QStringLiteral("100000")),
         "ONGELDIG AANTAL FUSTEN INGEGEVEN", false},
        {"99999 boxes", text(&TfrmInsertVraag::edFusten, QStringLiteral("99999")), "", true},
        {"seller's boxes", [](TfrmInsertVraag &w) { w.rbFustVerkoper->setChecked(true); }, "",
         true},
        {"0 content", text(&TfrmInsertVraag::edInhoud, QStringLiteral("0")),
         "ONGELDIGE INHOUD INGEGEVEN", false},
        {"content 1", text(&TfrmInsertVraag::edInhoud, QStringLiteral("1")), "", true},
        {"99999.01", text(&TfrmInsertVraag::edPrice, decimal("99999.01")),
         "ONGELDIGE PRIJS INGEGEVEN", false},
        {"99999", text(&TfrmInsertVraag::edPrice, QStringLiteral("99999")), "", true},
        {"no price", text(&TfrmInsertVraag::edPrice, QString()),
         "GEEN PRIJS INGEGEVEN!\n\nBENT U ZEKER?", true},
        {"0.5", text(&TfrmInsertVraag::edPrice, decimal("0.5")),
         "GEEN PRIJS INGEGEVEN!\n\nBENT U ZEKER?", true},
        {"52 characters of qualities",
         text(&TfrmInsertVraag::edQuality, QStringLiteral(";1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;"
                                                          "17;18;19;20;")),
         "TE VEEL KWALITEITEN GEKOZEN", false},
    };
    // Each case gets a new, activated window, so focus, selection and text left by one case cannot
    // affect the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmInsertVraag w;
        activate(w);
        fillValid(w);
        c.change(w);
        const auto [message, valid] = validate(w);
        EXPECT_EQ(message, QString::fromLatin1(c.message));
        EXPECT_EQ(valid, c.valid);
    }
}

// A message focuses its field with the text selected; an unconfirmed price question leaves the
// window with the price selected, a confirmed one stores 0.
TEST_F(InsertVraagTest, AMessageFocusesItsField)
{
    TfrmInsertVraag w;
    activate(w);
    fillValid(w);
    w.edFusten->setText(QStringLiteral("0"));
    // The result is not needed here; only where the warning leaves the focus and the selection is
    // checked.
    validate(w);
    EXPECT_EQ(w.focusWidget(), w.edFusten);
    EXPECT_EQ(w.edFusten->selectedText(), "0");

    w.edFusten->setText(QStringLiteral("3"));
    w.edPrice->setText(decimal("0.5"));
    // Declining the price question (F12) fails the check and leaves the 0.5 selected in the price
    // edit, ready to be typed over.
    EXPECT_FALSE(validate(w, false).second);
    EXPECT_EQ(w.focusWidget(), w.edPrice);
    EXPECT_EQ(w.edPrice->selectedText(), decimal("0.5"));
    // Confirming the same question passes the check and writes "0" into the price edit, which is
    // the price that gets stored.
    EXPECT_TRUE(validate(w, true).second);
    EXPECT_EQ(w.edPrice->text(), "0");
}

// "FUST VERKOPER" empties and disables the boxes and names the content "AANTAL BOLLEN".
TEST_F(InsertVraagTest, TheSellersPackagingHasNoBoxes)
{
    TfrmInsertVraag w;
    // The window is never shown: the radio buttons take effect on a hidden window too. The text
    // typed beforehand shows that switching empties the edit.
    w.edFusten->setText(QStringLiteral("12"));
    w.rbFustVerkoper->setChecked(true);
    EXPECT_EQ(w.edFusten->text(), "");
    EXPECT_FALSE(w.edFusten->isEnabled());
    EXPECT_FALSE(w.lblFusten->isEnabled());
    EXPECT_EQ(w.lblInhoud->text(), "AANTAL BOLLEN");
    // Switching back to the buyer's packaging empties the boxes again and re-enables the edit, so
    // no count survives either switch.
    w.edFusten->setText(QStringLiteral("5"));
    w.rbFustKoper->setChecked(true);
    EXPECT_EQ(w.edFusten->text(), "");
    EXPECT_TRUE(w.edFusten->isEnabled());
    EXPECT_EQ(w.lblInhoud->text(), "INHOUD");
}
} // namespace

namespace {

// What the server holds of a demand, field by field as text.
QString demandText(DataSetsTest *, Db::ClientDataSet &demands, const QStringList &fields)
{
    QStringList values;
    for (const QString &f : fields)
        values << demands.fieldByName(f).displayText();
    // Joins the display texts with '|' so a whole stored row can be compared in one string, such
    // as "-1|-1|0|100".
    return values.join(QLatin1Char('|'));
}

TEST_F(InsertVraagTest, StoresTheDemandWithItsFields)
{
    // The count of the buyer's demands on the server before the save; the save must add exactly
    // one.
    const qint64 before = demandsOnServer(m_buyer.userId);
    TfrmInsertVraag w;
    activate(w);
    fillValid(w);
    w.cbCondition->setKeyValue(3);
    w.cbEmballage->setKeyValue(2);
    // Blanks around the quality list are trimmed away when the demand is stored: the row holds
    // ";1;3;".
    w.edQuality->setText(QStringLiteral("  ;1;3; "));
    w.edLocatie->setText(QStringLiteral("LOSWAL & CO"));
    w.edPrice->setText(decimal("1250.5"));
    QString told;
    {
        // F2 on the entry validates and saves. The confirmation box is answered with F2, after
        // which the window closes and reports confirmed().
        const WhenShown<TfrmWarningMessage> onInfo([&](TfrmWarningMessage &box) {
            told = box.memWarning->toPlainText().trimmed();
            QTest::keyClick(&box, Qt::Key_F2);
        });
        QTest::keyClick(&w, Qt::Key_F2);
    }
    EXPECT_EQ(told, "UW VRAAG IS REGISTREERD");
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.confirmed());
    EXPECT_EQ(demandsOnServer(m_buyer.userId), before + 1);

    // Reopened so the stored row comes from the server, and last() is taken as the newest demand.
    // The expected string reads: user 1, packaging 2, group 1, cultivar 1, size 6, status 1, unit
    // 0, class 3, the trimmed qualities, the location, 10 boxes, content 100, and grower's price
    // and lot number 0.
    Db::ClientDataSet &demands = dmXBQClient->tblSupplyRequestUser();
    demands.close();
    demands.open();
    demands.last();
    EXPECT_EQ(demandText(this, demands,
                         {"srquserid", "srqemballage", "srqsex", "srqcultivar", "srqsize",
                          "srqstatus", "srqunit", "srqcondition", "srqquality", "srqLocation",
                          "srqFusten", "srqInhoud", "srqPriceSupplier", "srqLotnumber"}),
              "1|2|1|1|6|1|0|3|;1;3;|LOSWAL & CO|10|100|0|0");
    // The price is compared as a number because its display text depends on the locale's decimal
    // point.
    EXPECT_DOUBLE_EQ(demands.fieldByName(u"srqPrice").asFloat(), 1250.5);
    EXPECT_EQ(demands.fieldByName(u"srqLastDeliveryDate").asDateTime().wholeDays(), today() + 1);
    EXPECT_EQ(demands.fieldByName(u"srqrequestdate").asDateTime().wholeDays(), today());
}

// No packaging and no class are stored as -1; the seller's packaging stores 0 boxes.
TEST_F(InsertVraagTest, NothingChosenIsStoredAsMinusOne)
{
    TfrmInsertVraag w;
    activate(w);
    fillValid(w);
    w.rbFustVerkoper->setChecked(true);
    {
        const WhenShown<TfrmWarningMessage> onInfo(
            [](TfrmWarningMessage &box) { QTest::keyClick(&box, Qt::Key_F2); });
        // Calls ValidateVraag and SaveVraag directly instead of pressing F2. The handler still
        // confirms the "registered" box that the save shows.
        ASSERT_TRUE(w.ValidateVraag());
        ASSERT_TRUE(w.SaveVraag());
    }
    Db::ClientDataSet &demands = dmXBQClient->tblSupplyRequestUser();
    // Located by cultivar and size, because the stored row holds the values from fillValid.
    // Packaging and class were never chosen and are stored as -1; the seller's packaging stores 0
    // boxes, while content keeps its 100.
    ASSERT_TRUE(demands.locate(QStringLiteral("srqcultivar;srqsize"),
                               {QStringLiteral("1"), QStringLiteral("6")}));
    EXPECT_EQ(demandText(this, demands, {"srqemballage", "srqcondition", "srqFusten", "srqInhoud"}),
              "-1|-1|0|100");
}

// The same group, cultivar and size again overwrites the owner's demand, grower's price and all.
TEST_F(InsertVraagTest, TheSameCultivarAndSizeAgainOverwritesTheDemand)
{
    // The demo buyer's first demand: APELDOORN (group 1) in size 5, with a grower's price.
    serverSql(QStringLiteral("UPDATE TBLSUPPLYREQUEST SET srqPriceSupplier = 95, srqLotnumber = 7 "
                             "WHERE srquserid = 1 AND srqcultivar = '1' AND srqsize = '5'"));
    // Reloaded so the client sees the grower's price and lot number just written on the server
    // before the window is opened.
    dmXBQClient->Session().Reload(Follower::Demands);
    const qint64 before = demandsOnServer(m_buyer.userId);
    // Exactly one demand exists for this cultivar and size. After the save the number of demands
    // is unchanged, and that single row carries the new price 77, 10 boxes and status 1, with the
    // grower's price and lot number reset to 0.
    ASSERT_EQ(serverCount(QStringLiteral("SELECT COUNT(*) FROM TBLSUPPLYREQUEST WHERE srquserid = "
                                         "1 AND srqcultivar = '1' AND srqsize = '5'")),
              1);
    TfrmInsertVraag w;
    activate(w);
    fillValid(w);
    w.cbMaat->setKeyValue(5);
    w.edPrice->setText(QStringLiteral("77"));
    {
        const WhenShown<TfrmWarningMessage> onInfo(
            [](TfrmWarningMessage &box) { QTest::keyClick(&box, Qt::Key_F2); });
        QTest::keyClick(&w, Qt::Key_F2);
    }
    EXPECT_EQ(demandsOnServer(m_buyer.userId), before);
    EXPECT_EQ(serverCount(QStringLiteral(
                  "SELECT COUNT(*) FROM TBLSUPPLYREQUEST WHERE srquserid = 1 AND srqcultivar = "
                  "'1' AND srqsize = '5' AND srqPrice = 77 AND srqPriceSupplier = 0 AND "
                  "srqLotnumber = 0 AND srqstatus = 1 AND srqFusten = 10")),
              1);
}

// A save the server refuses says so, keeps everything typed and leaves nothing pending; the
// next try is stored.
TEST_F(InsertVraagTest, AFailedSaveKeepsTheEntryOpen)
{
    // The trigger makes every insert into the demand table abort with the reason 'geweigerd',
    // which the window shows in capitals after its own line.
    serverSql(QStringLiteral("CREATE TRIGGER refuseDemand BEFORE INSERT ON TBLSUPPLYREQUEST "
                             "BEGIN SELECT RAISE(ABORT, 'geweigerd'); END"));
    const qint64 before = demandsOnServer(m_buyer.userId);
    TfrmInsertVraag w;
    activate(w);
    fillValid(w);
    QStringList told;
    {
        const WhenShown<TfrmWarningMessage> onWarning([&](TfrmWarningMessage &box) {
            told << box.memWarning->toPlainText().trimmed();
            QTest::keyClick(&box, Qt::Key_F2);
        });
        QTest::keyClick(&w, Qt::Key_F2);
    }
    // The window's line, then the server's reason.
    EXPECT_EQ(told, QStringList{"ER IS EEN FOUT OPGETREDEN BIJ HET PLAATSEN VAN UW VRAAG\n\nDE "
                                "WIJZIGING PAST NIET BIJ DE REGELS VAN DE TABEL (GEWEIGERD)"});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.edFusten->text(), "10");
    EXPECT_EQ(w.cbSoort->keyValue().toInt(), kApeldoorn);
    // No pending updates remain: the refused row was dropped from the client dataset, so the next
    // save does not send it again.
    EXPECT_FALSE(dmXBQClient->tblSupplyRequestUser().hasPendingUpdates());
    EXPECT_EQ(demandsOnServer(m_buyer.userId), before);

    // With the trigger gone, F2 on the same still-open window stores the entry as typed and closes
    // the window.
    serverSql(QStringLiteral("DROP TRIGGER refuseDemand"));
    told.clear();
    {
        const WhenShown<TfrmWarningMessage> onInfo([&](TfrmWarningMessage &box) {
            told << box.memWarning->toPlainText().trimmed();
            QTest::keyClick(&box, Qt::Key_F2);
        });
        QTest::keyClick(&w, Qt::Key_F2);
    }
    EXPECT_EQ(told, QStringList{"UW VRAAG IS REGISTREERD"});
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(demandsOnServer(m_buyer.userId), before + 1);
}

} // namespace

namespace {

// The pickers fill the entry: F3 the cultivar (and with it the group), the button beside MAAT the
// size (only after a cultivar), the button beside KWALITEIT the condition list.
TEST_F(InsertVraagTest, ThePickersFillTheEntry)
{
    TfrmInsertVraag w;
    activate(w);
    QString refused;
    {
        const WhenShown<TfrmWarningMessage> onBox([&](TfrmWarningMessage &box) {
            refused = box.memWarning->toPlainText().trimmed();
            QTest::keyClick(&box, Qt::Key_F2);
        });
        // The size button refuses to open before a cultivar is chosen; the box text is checked
        // after it closes.
        w.btnMaat->click();
    }
    EXPECT_EQ(refused, "GELIEVE EERST DE CULTIVAR TE KIEZEN!");
    {
        // Typing "apel" narrows the picker; Down moves into the results and Return takes the first
        // one.
        const WhenShown<TfrmCultivarSelection> onPicker([](TfrmCultivarSelection &picker) {
            QTest::keyClicks(picker.edCultivar, QStringLiteral("apel"));
            QTest::keyClick(picker.edCultivar, Qt::Key_Down);
            pressInFocus(Qt::Key_Return);
        });
        QTest::keyClick(&w, Qt::Key_F3);
    }
    EXPECT_EQ(w.cbSoort->keyValue().toInt(), kApeldoorn);
    EXPECT_EQ(w.cbSoort->currentText(), "APELDOORN");
    EXPECT_EQ(w.cbGewas->keyValue().toInt(), 1);
    // The group key is set while its text stays empty, since the group list is not one of the
    // lists openLists loads.
    EXPECT_EQ(w.cbGewas->currentText(), ""); // the groups are not loaded
    EXPECT_FALSE(w.UseUserFilter);           // no favourites file
    // After a cultivar is chosen, the focus moves on to the size button, ready for the next pick.
    EXPECT_EQ(w.focusWidget(), w.btnMaat);
    {
        const WhenShown<TfrmSizeSelection> onPicker([](TfrmSizeSelection &picker) {
            // Down moves from the search edit into the list, a second Down goes to the second row,
            // and Return takes that row, which is size 10/11.
            QTest::keyClick(picker.edZoek, Qt::Key_Down);
            pressInFocus(Qt::Key_Down);
            pressInFocus(Qt::Key_Return);
        });
        // The pickers' buttons have no key of their own: Space presses the focused one.
        activate(w);
        ASSERT_EQ(QApplication::focusWidget(), w.btnMaat);
        pressInFocus(Qt::Key_Space);
    }
    EXPECT_EQ(w.cbMaat->keyValue().toInt(), kSize1011);
    EXPECT_EQ(w.cbMaat->currentText(), "10/11");
    {
        const WhenShown<TfrmQualitySelection> onPicker([](TfrmQualitySelection &picker) {
            for (const char *name : {"VIRUSVRIJ", "A-KWALITEIT"})
                picker.clQuality->setChecked(
                    picker.clQuality->indexOfText(QString::fromLatin1(name)), true);
            QTest::keyClick(&picker, Qt::Key_F2);
        });
        // RzBitBtn2 is the button beside KWALITEIT; it is reached with Tab, as a keyboard user
        // would.
        ASSERT_TRUE(tabTo(w.RzBitBtn2));
        pressInFocus(Qt::Key_Space);
    }
    EXPECT_EQ(w.edQuality->text(), ";1;4;");
    EXPECT_EQ(w.focusWidget(), w.cbEmballage);
    // A new cultivar keeps the size.
    {
        const WhenShown<TfrmCultivarSelection> onPicker([](TfrmCultivarSelection &picker) {
            QTest::keyClicks(picker.edCultivar, QStringLiteral("dynasty"));
            QTest::keyClick(&picker, Qt::Key_F2);
        });
        // Choosing a second cultivar (key 12) replaces the first but keeps the size chosen
        // earlier.
        QTest::keyClick(&w, Qt::Key_F3);
    }
    EXPECT_EQ(w.cbSoort->keyValue().toInt(), 12);
    EXPECT_EQ(w.cbMaat->keyValue().toInt(), kSize1011);
}

// A commissionair enters for his end buyer: the end buyer owns the demand and his delivery place
// is preset; a user record without a delivery place gives its place.
TEST_F(InsertVraagTest, ACommissionairEntersForHisEndBuyer)
{
    // User 4 gets delivery place BREEZAND. User 1 loses his delivery place and gets the place
    // NOORDWIJK, so the first window shows the fallback to the user record's place.
    serverSql(QStringLiteral("UPDATE TBLUSERS SET usrdeliverylocation = 'BREEZAND' WHERE usrid = 4;"
                             "UPDATE TBLUSERS SET usrdeliverylocation = NULL, usrlocation = "
                             "'NOORDWIJK' WHERE usrid = 1"));
    {
        TfrmInsertVraag w;
        activate(w);
        EXPECT_EQ(w.edLocatie->text(), "NOORDWIJK");
        EXPECT_EQ(w.dtOntvangst->date().wholeDays(), today() + 1);
        // A fresh entry starts with tomorrow's date and the focus on RzBitBtn1.
        EXPECT_EQ(QApplication::focusWidget(), w.RzBitBtn1);
    }
    workFor(m_commissionair, LevelCommissionair);
    chooseEndBuyer(m_commissionair, 4);
    // The lists are loaded again after switching to the commissionair and choosing end buyer 4,
    // before the entry is built.
    openLists();
    const qint64 before = demandsOnServer(4);
    TfrmInsertVraag w;
    activate(w);
    EXPECT_EQ(w.edLocatie->text(), "BREEZAND");
    fillValid(w);
    {
        const WhenShown<TfrmWarningMessage> onInfo(
            [](TfrmWarningMessage &box) { QTest::keyClick(&box, Qt::Key_F2); });
        QTest::keyClick(&w, Qt::Key_F2);
    }
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(demandsOnServer(4), before + 1);
    // The demand belongs to end buyer 4; the commissionair himself owns none.
    EXPECT_EQ(demandsOnServer(m_commissionair.userId), 0);
}

// The open routine loads the lists, shows the entry and reads the classes afresh each time.
TEST_F(InsertVraagTest, OpenShowsTheEntryAndReadsTheClassesAfresh)
{
    // Closed beforehand so the test shows that OpenInsertVraag itself opens the cultivars.
    // Afterwards the conditions are closed again, so each open reads the classes afresh.
    dmXBQClient->tblCultivars().close();
    dmXBQClient->SpOverviewActiveConditions().close();
    QString title;
    int classes = 0;
    // The handler reads the title and the class count while the window is modal, then closes it
    // with Esc. The demo has 7 active classes.
    const WhenShown<TfrmInsertVraag> onEntry([&](TfrmInsertVraag &w) {
        title = w.pnlTitle->caption();
        classes = w.cbCondition->count();
        EXPECT_TRUE(dmXBQClient->tblCultivars().isActive());
        EXPECT_TRUE(w.UseUserFilter);
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    EXPECT_TRUE(OpenInsertVraag());
    EXPECT_EQ(title, "VRAAG PLAATSEN");
    EXPECT_EQ(classes, 7); // the active classes of the demo
    EXPECT_FALSE(dmXBQClient->SpOverviewActiveConditions().isActive());
}

// The entry with each picker open over it.
TEST_F(InsertVraagTest, EntryWithPickersScreenshot)
{
    // Filled like a real entry before each screenshot. Each picker is then dismissed, with F2 for
    // the cultivar picker and F12 for the others, so the entry keeps its values.
    TfrmInsertVraag w;
    activate(w);
    fillValid(w);
    w.cbCondition->setKeyValue(1);
    w.cbEmballage->setKeyValue(1);
    w.edQuality->setText(QStringLiteral(";1;3;"));
    saveScreenshot(w, QStringLiteral("demand-entry"));
    {
        const WhenShown<TfrmCultivarSelection> onPicker([](TfrmCultivarSelection &picker) {
            QTest::keyClicks(picker.edCultivar, QStringLiteral("pin"));
            saveScreenshot(picker, QStringLiteral("demand-entry-cultivar-picker"));
            QTest::keyClick(&picker, Qt::Key_F2);
        });
        QTest::keyClick(&w, Qt::Key_F3);
    }
    {
        const WhenShown<TfrmSizeSelection> onPicker([](TfrmSizeSelection &picker) {
            saveScreenshot(picker, QStringLiteral("demand-entry-size-picker"));
            QTest::keyClick(&picker, Qt::Key_F12);
        });
        w.btnMaat->click();
    }
    {
        const WhenShown<TfrmQualitySelection> onPicker([](TfrmQualitySelection &picker) {
            saveScreenshot(picker, QStringLiteral("demand-entry-condition-picker"));
            QTest::keyClick(&picker, Qt::Key_F12);
        });
        w.RzBitBtn2->click();
    }
}

} // namespace
