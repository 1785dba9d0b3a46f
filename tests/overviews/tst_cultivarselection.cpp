/*
 * Tests of the cultivar picker and of the favourites list it keeps in a file. Each test opens the
 * picker through OpenCultivarSelection while a WhenShown hook works in the window as a user would,
 * then checks what the routine gave back, where tblCultivars stands and what the favourites file
 * holds. DemandsTest frees the kept picker after each test, and the favourites file is read and
 * written at CultivarFavourites::filePath through TMoxIni.
 */
#include "demands_fixture.h"

#include "common/palette.h"
#include "common/unHelp.h"
#include "common/unWarningMessage.h"
#include "data/unMoxIni.h"
#include "overviews/cultivarfavourites.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTextEdit>

#include <optional>

namespace {

// Ids of demo cultivars, checked against the names the grid shows: PURPLE PRINCE 7, DYNASTY 12,
// PICKWICK 34.
constexpr int kPurplePrince = 7;
constexpr int kDynasty = 12;
constexpr int kPickwick = 34;

// idList keeps only plain decimal numbers above zero and joins them into "(a, b, c)". For {"12",
// "abc", "0"} only "12" passes, giving "(12)", and an empty list gives an empty text.
TEST(CultivarFavourites, OnlyPlainNumbersAboveZeroNameACultivar)
{
    EXPECT_EQ(CultivarFavourites::idList({"12", "abc", "0"}), "(12)");
    EXPECT_EQ(CultivarFavourites::idList({"12", "7", "31"}), "(12, 7, 31)");
    EXPECT_EQ(CultivarFavourites::idList({}), "");
    // Nothing but the canonical number reaches the server's list.
    EXPECT_EQ(CultivarFavourites::idList(
                  {"0x1F", "$1F", " 12", "-3", "+4", "12)", "1e3", "5 ", "2147483648", "007"}),
              "(7)");
    // The largest int is still a valid key, while "2147483648" above is dropped from the list.
    EXPECT_EQ(CultivarFavourites::cultivarIdOfKey("2147483647"), 2147483647);
}

// tblCultivars is opened only after the base setup has made a client's module current; if that
// setup failed, nothing more is done.
class CultivarSelectionTest : public DemandsTest
{
protected:
    void SetUp() override
    {
        DemandsTest::SetUp();
        if (HasFatalFailure())
            return;
        cultivars().open();
    }

    // The table of whichever module dmXBQClient points to, which workFor set in the base setup.
    static Db::ClientDataSet &cultivars() { return dmXBQClient->tblCultivars(); }
    static int currentCultivar() { return int(cultivars().fieldByName(u"cltid").asInteger()); }

    // Opens the picker, lets act work in it, and returns what the open routine gave.
    struct Outcome
    {
        // The return value of OpenCultivarSelection.
        bool confirmed = false;
        // Passed by reference to the open routine; it stays -1 unless the routine writes an id.
        int cultivarID = -1;
        // Goes in as the wish to start with the favourites alone and comes back as the state the
        // picker ended in.
        bool useUserFilter = false;
    };
    // The hook is set before the open, so act runs once the picker shows. Every act here ends with
    // a key that closes the picker, so the open returns.
    static Outcome pick(bool useUserFilter, std::function<void(TfrmCultivarSelection &)> act)
    {
        Outcome outcome;
        outcome.useUserFilter = useUserFilter;
        const WhenShown<TfrmCultivarSelection> onPicker(std::move(act));
        outcome.confirmed = OpenCultivarSelection(outcome.cultivarID, outcome.useUserFilter);
        return outcome;
    }

    static QString favouritesText()
    {
        QFile file(CultivarFavourites::filePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

// The first use without a favourites file shows every cultivar; the search moves to the first name
// that begins with the typed letters in any case and hides nothing; Backspace in the grid takes
// the last letter back; Enter in the grid confirms.
TEST_F(CultivarSelectionTest, SearchesByNameAndConfirmsTheFocusedCultivar)
{
    // Trace: "pIn" matches PINK IMPRESSION regardless of case. The first Down moves focus into the
    // grid and the second reaches PINK PEARL. Backspace drops the "n" and returns focus to the
    // edit with the cursor at 2, and "pI" lands on PICKWICK. Return in the grid confirms that row.
    const Outcome outcome = pick(true, [&](TfrmCultivarSelection &w) {
        EXPECT_FALSE(w.cbUserFilter->isChecked());
        EXPECT_EQ(w.cxCultivar->dataRowCount(), cultivars().recordCount());
        EXPECT_EQ(QApplication::focusWidget(), w.edCultivar);
        QTest::keyClicks(w.edCultivar, QStringLiteral("pIn"));
        EXPECT_EQ(focusedText(w.cxCultivar, QStringLiteral("cltdescription")), "PINK IMPRESSION");
        EXPECT_EQ(w.cxCultivar->dataRowCount(), cultivars().recordCount());
        QTest::keyClick(w.edCultivar, Qt::Key_Down);
        ASSERT_TRUE(w.cxCultivar->isAncestorOf(QApplication::focusWidget()));
        pressInFocus(Qt::Key_Down);
        EXPECT_EQ(focusedText(w.cxCultivar, QStringLiteral("cltdescription")), "PINK PEARL");
        pressInFocus(Qt::Key_Backspace);
        EXPECT_EQ(QApplication::focusWidget(), w.edCultivar);
        EXPECT_EQ(w.edCultivar->text(), "pI");
        EXPECT_EQ(w.edCultivar->cursorPosition(), 2);
        EXPECT_EQ(focusedText(w.cxCultivar, QStringLiteral("cltdescription")), "PICKWICK");
        QTest::keyClick(&w, Qt::Key_F11); // back to the search from anywhere
        EXPECT_EQ(QApplication::focusWidget(), w.edCultivar);
        QTest::keyClick(w.edCultivar, Qt::Key_Down);
        pressInFocus(Qt::Key_Return);
    });
    EXPECT_TRUE(outcome.confirmed);
    // The caller asked for the favourites, but without a file the picker reports the filter as
    // off.
    EXPECT_FALSE(outcome.useUserFilter); // no favourites file
    EXPECT_EQ(outcome.cultivarID, kPickwick);
    EXPECT_EQ(currentCultivar(), kPickwick);
}

// F12 and Esc leave tblCultivars where it stood; the picker is the same window every time, its
// search emptied when it shows again.
TEST_F(CultivarSelectionTest, CancelLeavesTheCultivarsWhereTheyStood)
{
    // Holds the window from the previous round, so the second round can check it is the same
    // object.
    TfrmCultivarSelection *kept = nullptr;
    for (const Qt::Key key : {Qt::Key_F12, Qt::Key_Escape}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        ASSERT_TRUE(cultivars().locate(QStringLiteral("cltid"), {5}));
        const Outcome outcome = pick(false, [&](TfrmCultivarSelection &w) {
            // The second round sees an empty search even though the first typed "dyn".
            EXPECT_EQ(w.edCultivar->text(), "");
            QTest::keyClicks(w.edCultivar, QStringLiteral("dyn"));
            QTest::keyClick(&w, key);
        });
        EXPECT_FALSE(outcome.confirmed);
        EXPECT_EQ(outcome.cultivarID, 5);
        EXPECT_EQ(currentCultivar(), 5);
        if (kept) {
            EXPECT_EQ(CultivarSelectionWindow(), kept);
        }
        kept = CultivarSelectionWindow();
        ASSERT_NE(kept, nullptr);
        EXPECT_FALSE(kept->isVisible());
    }
    // The grid's group-by and customize captions are shared Dutch texts.
    EXPECT_EQ(DataGrid::groupByBoxText(), "Sleep de kolommen naar hier om te groeperen");
    EXPECT_EQ(DataGrid::customizeCaption(), "Aanpassen");
}

// "FILTER WIJZIGEN" turns a double-click into adding or removing a favourite in the file;
// "GEBRUIKERS FILTER" then shows the favourites alone, also at the next open.
TEST_F(CultivarSelectionTest, FavouritesAreWrittenReadAndShownAlone)
{
    const QString cultivar = QStringLiteral("cltdescription");
    // Both names are double-clicked as favourites, then DYNASTY is removed through the pop-up
    // item, so only id 7 should remain in the file.
    Outcome outcome = pick(false, [&](TfrmCultivarSelection &w) {
        w.cbFilterUpdate->click();
        EXPECT_EQ(w.lblInfo->text(),
                  "DUBBEL-KLIK = CULTIVAR TOEVOEGEN (OF VERWIJDEREN) AAN SELECTIE");
        for (const char *name : {"DYNASTY", "PURPLE PRINCE"}) {
            ASSERT_TRUE(focusRowWith(w.cxCultivar, cultivar, QString::fromLatin1(name)));
            doubleClickRow(w.cxCultivar, w.cxCultivar->focusedRow().displayRow);
        }
        EXPECT_TRUE(w.isVisible()); // the double-click chose nothing
        EXPECT_TRUE(w.IsFavourite(kDynasty));
        const int row = w.cxCultivar->focusedRow().displayRow;
        // The last double-clicked row, PURPLE PRINCE, shows the favourite colour.
        EXPECT_EQ(w.cxCultivar->cellStyle(row, 0).background,
                  Palette::color(Palette::FavouriteYellow));
        // The grid's pop-up item on DYNASTY: removed again.
        ASSERT_EQ(w.cxCultivar->popupMenu(), w.pmCultivar);
        ASSERT_TRUE(focusRowWith(w.cxCultivar, cultivar, QStringLiteral("DYNASTY")));
        w.miToggleFavourite->trigger();
        EXPECT_FALSE(w.IsFavourite(kDynasty));
        EXPECT_TRUE(w.IsFavourite(kPurplePrince));

        // Ticking the user filter unticks the edit mode and leaves PURPLE PRINCE as the only row,
        // so F2 confirms id 7.
        w.cbUserFilter->click();
        EXPECT_FALSE(w.cbFilterUpdate->isChecked());
        EXPECT_EQ(w.lblInfo->text(), "DUBBEL-KLIK = CULTIVAR SELECTEREN");
        EXPECT_EQ(columnTexts(w.cxCultivar, cultivar), QStringList{"PURPLE PRINCE"});
        EXPECT_TRUE(w.cxCultivar->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(&w, Qt::Key_F2);
    });
    EXPECT_TRUE(outcome.confirmed);
    EXPECT_TRUE(outcome.useUserFilter);
    EXPECT_EQ(outcome.cultivarID, kPurplePrince);
    TMoxIni file;
    file.SetFileName(CultivarFavourites::filePath());
    // The favourites are the keys of the "Filters" section.
    EXPECT_EQ(file.ReadSection(QStringLiteral("Filters")).value_or(QStringList()),
              QStringList{"7"});

    // A later open follows the flag passed in: true shows the favourites alone, false shows every
    // cultivar.
    outcome = pick(true, [&](TfrmCultivarSelection &w) {
        EXPECT_TRUE(w.cbUserFilter->isChecked());
        EXPECT_EQ(columnTexts(w.cxCultivar, cultivar), QStringList{"PURPLE PRINCE"});
        QTest::keyClick(&w, Qt::Key_F12);
    });
    EXPECT_TRUE(outcome.useUserFilter);
    outcome = pick(false, [&](TfrmCultivarSelection &w) {
        EXPECT_FALSE(w.cbUserFilter->isChecked());
        EXPECT_EQ(w.cxCultivar->dataRowCount(), cultivars().recordCount());
        QTest::keyClick(&w, Qt::Key_F12);
    });
    EXPECT_FALSE(outcome.useUserFilter);
}

// F4 asks first; then it deletes the file and unticks both boxes, or says there is none.
TEST_F(CultivarSelectionTest, DeletingTheFavouritesAsksFirst)
{
    struct Case
    {
        bool fileExists;
        bool confirm;
        QString told; // the message after the question; empty: none
    };
    const Case cases[] = {
        {true, false, {}},
        {true, true, QStringLiteral("Selectie filter is verwijderd.")},
        {false, true, QStringLiteral("Geen selectie filter aanwezig")},
    };
    // The three cases are: a file and a declined question (the file stays); a file and a confirmed
    // question (it is deleted); no file and a confirmed question (the user is told there is none).
    for (const Case &c : cases) {
        SCOPED_TRACE(c.told.toStdString());
        if (c.fileExists) {
            TMoxIni file;
            file.SetFileName(CultivarFavourites::filePath());
            file.SetSection(QStringLiteral("Filters"));
            file.WriteInteger(QStringLiteral("12"), 1);
        }
        QString question;
        QString told;
        pick(c.fileExists, [&](TfrmCultivarSelection &w) {
            EXPECT_EQ(w.cbUserFilter->isChecked(), c.fileExists);
            // This hook is set only inside the question's handler, so it answers the box that
            // follows the question and not the question itself.
            std::optional<WhenShown<TfrmWarningMessage>> onTold;
            const WhenShown<TfrmWarningMessage> onQuestion([&](TfrmWarningMessage &box) {
                question = box.memWarning->toPlainText().trimmed();
                if (!c.told.isEmpty())
                    onTold.emplace([&](TfrmWarningMessage &next) {
                        told = next.memWarning->toPlainText().trimmed();
                        QTest::keyClick(&next, Qt::Key_F2);
                    });
                QTest::keyClick(&box, c.confirm ? Qt::Key_F2 : Qt::Key_F12);
            });
            QTest::keyClick(&w, Qt::Key_F4);
            // A confirmed delete must leave the user filter unticked.
            EXPECT_FALSE(w.cbUserFilter->isChecked() && c.confirm);
            EXPECT_FALSE(w.cbFilterUpdate->isChecked());
            QTest::keyClick(&w, Qt::Key_F12);
        });
        EXPECT_EQ(question, "WENST U DE VOLLEDIGE CULTIVAR SELECTIE FILTER TE VERWIJDEREN?");
        EXPECT_EQ(told, c.told.toUpper());
        // The file survives only when it existed and the question was declined.
        EXPECT_EQ(QFile::exists(CultivarFavourites::filePath()), c.fileExists && !c.confirm);
    }
}

TEST_F(CultivarSelectionTest, F3ShowsTheHelpText)
{
    QString help;
    pick(false, [&](TfrmCultivarSelection &w) {
        const WhenShown<TfrmHelp> onHelp([&](TfrmHelp &window) {
            help = window.reInfo->toPlainText();
            QTest::keyClick(&window, Qt::Key_F12);
        });
        QTest::keyClick(&w, Qt::Key_F3);
        QTest::keyClick(&w, Qt::Key_F12);
    });
    const QStringList lines = help.split(QLatin1Char('\n'));
    // The help text is compared line by line, split on '\n': nine lines, checked at the start, the
    // empty second line and the end.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines.at(0), "Wanneer u een eigen cultivar filter wilt aanmaken:");
    EXPECT_EQ(lines.at(1), "");
    EXPECT_EQ(lines.at(2), "1. Klik op \"Filter wijzigen\"");
    EXPECT_TRUE(lines.at(8).endsWith("door \"Gebruikers Filter\" te deactiveren."));
}

// A cultivar that tblCultivars does not hold is no choice: the caller would otherwise read
// whatever cultivar the table stood on.
TEST_F(CultivarSelectionTest, ACultivarTheTableLacksIsNoChoice)
{
    // The row is inserted on the server after tblCultivars was opened in SetUp. The grid therefore
    // lists it while tblCultivars does not hold it.
    serverSql(QStringLiteral(
        "INSERT INTO TBLCULTIVARS (cltid, cltdescription, cltudb, cltudboriginal, cltsexudb, "
        "cltdivisionudb, cltBackOffice, cltActive, cltVervallen, cltTransactionKind) "
        "VALUES (900, 'AAA NIEUW', 900, 900, 1, 4, 900, 1, 0, 0)"));
    ASSERT_TRUE(cultivars().locate(QStringLiteral("cltid"), {5}));
    const Outcome outcome = pick(false, [&](TfrmCultivarSelection &w) {
        ASSERT_TRUE(focusRowWith(w.cxCultivar, QStringLiteral("cltdescription"),
                                 QStringLiteral("AAA NIEUW")));
        QTest::keyClick(&w, Qt::Key_F2);
    });
    // F2 on that row confirms nothing, and the id keeps the 5 the table stood on.
    EXPECT_FALSE(outcome.confirmed);
    EXPECT_EQ(outcome.cultivarID, 5);
}

// An open that fails frees the kept window; the next open builds a new one.
TEST_F(CultivarSelectionTest, AFailedOpenFreesTheKeptWindow)
{
    pick(false, [](TfrmCultivarSelection &w) { QTest::keyClick(&w, Qt::Key_F12); });
    // The QPointer becomes null once the kept window is deleted.
    const QPointer<TfrmCultivarSelection> first = CultivarSelectionWindow();
    ASSERT_TRUE(first);
    // With tblCultivars closed, the next open has no row to report and fails.
    cultivars().close(); // no row to report
    int id = 0;
    bool useUserFilter = false;
    {
        const WhenShown<TfrmCultivarSelection> onPicker(
            [](TfrmCultivarSelection &w) { QTest::keyClick(&w, Qt::Key_F12); });
        EXPECT_FALSE(OpenCultivarSelection(id, useUserFilter));
    }
    // The failed open deleted the kept window.
    EXPECT_FALSE(first);
    EXPECT_EQ(CultivarSelectionWindow(), nullptr);
    // Once the table is open again, an open builds a new window.
    cultivars().open();
    pick(false, [](TfrmCultivarSelection &w) { QTest::keyClick(&w, Qt::Key_F12); });
    EXPECT_NE(CultivarSelectionWindow(), nullptr);
}

} // namespace
