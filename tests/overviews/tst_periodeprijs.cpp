#include "demands_fixture.h"

#include "common/unInputBox.h"
#include "common/unWarningMessage.h"
#include "data/unMoxIni.h"
#include "overviews/unPeriodePrijsPerSoort.h"
#include "overviews/unSelectFilter.h"
#include "platform/sys/inifile.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/datefield.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTextEdit>

namespace {

// The period price window against the appserver, over a small history of sale prices of its own:
// six varieties, one of them sold 40 days ago, one without a price, two with a quote in their
// names.
class PeriodePrijsTest : public DemandsTest
{
protected:
    void SetUp() override
    {
        DemandsTest::SetUp();
        if (HasFatalFailure())
            return;
        serverSql(QStringLiteral("DELETE FROM TBLSALEPRICEHISTORY"));
        // days back, crop, division, cultivar, condition, size, price
        addSale(2, 1, 4, 1, 1, 10, QStringLiteral("100"));     // TULP APELDOORN A 12/14
        addSale(2, 1, 4, 2, 2, 7, QStringLiteral("80.5"));     // TULP GOLDEN APELDOORN B 10/12
        addSale(5, 1, 4, 5, 2, 6, QStringLiteral("75"));       // TULP WORLD'S FAVOURITE B 10/11
        addSale(3, 1, 3, 6, 1, 10, QStringLiteral("NULL"));    // TULP STRONG GOLD A 12/14
        addSale(40, 2, 11, 22, 1, 11, QStringLiteral("55.5")); // NARCIS DUTCH MASTER A 14/16
        addSale(1, 4, 13, 33, 3, 3, QStringLiteral("12.25"));  // KROKUS JEANNE D'ARC NAK 7/8
    }

    void addSale(int daysBack, int crop, int division, int cultivar, int condition, int size,
                 const QString &price)
    {
        const double day = Rtl::DateTime::now().wholeDays() - daysBack + 0.5;
        serverSql(QStringLiteral("INSERT INTO TBLSALEPRICEHISTORY (sphdate, sphsex, sphdivision, "
                                 "sphcultivar, sphcondition, sphsize, sphprice, sphamount) VALUES "
                                 "(%1, '%2', '%3', '%4', '%5', '%6', %7, 10)")
                      .arg(day)
                      .arg(crop)
                      .arg(division)
                      .arg(cultivar)
                      .arg(condition)
                      .arg(size)
                      .arg(price));
    }

    static QStringList cultivars(TfrmPeriodePrijsPerSoort &w)
    {
        return columnTexts(w.cxGridPeriodePrijs, QStringLiteral("cltdescription"));
    }

    static QString filtersFile() { return TfrmPeriodePrijsPerSoort::FiltersFilePath(); }

    // Saves the window's edits under Name through "Filter opslaan" (Alt+S) and its input box.
    static void saveAs(TfrmPeriodePrijsPerSoort &w, const QString &Name)
    {
        const WhenShown<TfrmInputBox> onBox([&](TfrmInputBox &box) {
            EXPECT_EQ(box.pnlTitle->caption(), "OPSLAAN FILTER");
            EXPECT_EQ(box.lblInput->text(), "Filter omschrijving");
            EXPECT_TRUE(box.edInput->text().isEmpty());
            box.edInput->setText(Name);
            QTest::keyClick(&box, Qt::Key_F2);
        });
        QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier);
    }

    // Runs "Filter openen" (Alt+O); act handles the list of saved filters.
    static void openFilter(TfrmPeriodePrijsPerSoort &w, std::function<void(TfrmSelectFilter &)> act)
    {
        const WhenShown<TfrmSelectFilter> onList(std::move(act));
        QTest::keyClick(&w, Qt::Key_O, Qt::AltModifier);
    }

    static const QStringList AllSix;
};

const QStringList PeriodePrijsTest::AllSix = {"JEANNE D'ARC", "DUTCH MASTER",
                                              "APELDOORN",    "GOLDEN APELDOORN",
                                              "STRONG GOLD",  "WORLD'S FAVOURITE"};

// The window opens on everything sold up to tomorrow, even when the settings file keeps a later
// start; the grid sorts on GROEP, then CULTIVAR; a price shows with two decimals, none as empty.
// "ACTIVEER PERIODE " loads the pickers' period, keeps the start in the settings file and keeps
// the filter; after the window the list is closed.
TEST_F(PeriodePrijsTest, OpensOnEverythingAndLoadsThePeriodOfThePickers)
{
    const int today = Rtl::DateTime::now().wholeDays();
    QFile settings(TdmXBQClient::SettingsFilePath());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(QStringLiteral("[SERVER]\r\nipaddress=127.0.0.1\r\n[PeriodeScherm]\r\n"
                                  "startdatum=%1\r\n")
                       .arg(today - 3)
                       .toUtf8());
    settings.close();
    Client reader; // reads the settings file at its creation
    logIn(reader, QStringLiteral("eindkoper1"), 4);
    workFor(reader, LevelBuyer);

    const WhenShown<TfrmPeriodePrijsPerSoort> onWindow([&](TfrmPeriodePrijsPerSoort &w) {
        EXPECT_EQ(w.windowTitle(), "PERIODEPRIJS PER SOORT");
        EXPECT_EQ(w.PNLTITLE->caption(), "PERIODEPRIJS PER SOORT");
        EXPECT_EQ(w.dtStartDate->date().wholeDays(), today - 3);
        EXPECT_EQ(w.dtEndDate->date().wholeDays(), today + 1);
        EXPECT_EQ(cultivars(w), AllSix);
        EXPECT_EQ(columnTexts(w.cxGridPeriodePrijs, QStringLiteral("sexdescription")),
                  (QStringList{"KROKUS", "NARCIS", "TULP", "TULP", "TULP", "TULP"}));
        const QString point = QLocale().decimalPoint();
        EXPECT_EQ(columnTexts(w.cxGridPeriodePrijs, QStringLiteral("averageprice")),
                  (QStringList{"12" + point + "25", "55" + point + "50", "100" + point + "00",
                               "80" + point + "50", "", "75" + point + "00"}));
        EXPECT_TRUE(w.BtnSave->isVisible());

        w.edGewas->setText(QStringLiteral("tul"));
        QTest::keyClick(&w, Qt::Key_T, Qt::AltModifier);
        w.dtStartDate->setDate(QDate::currentDate().addDays(-4));
        w.dtEndDate->setDate(QDate::currentDate().addDays(-2));
        w.BtnOK->click();
        EXPECT_EQ(cultivars(w), (QStringList{"APELDOORN", "GOLDEN APELDOORN", "STRONG GOLD"}));
        QTest::keyClick(&w, Qt::Key_F12);
    });
    EXPECT_TRUE(ShowPeriodePrijsPerSoort());
    EXPECT_FALSE(dmXBQClient->asdGemiddeldePeriodePrijs().isActive());
    EXPECT_EQ(Sys::IniFile(TdmXBQClient::SettingsFilePath())
                  .readString(QStringLiteral("PeriodeScherm"), QStringLiteral("startdatum")),
              QString::number(today - 4));
}

// Each filter edit narrows its own column, upper-casing what is typed; blanks alone filter
// nothing, blanks around a text stay in the pattern, "%" and "_" are wildcards, and a quote stays
// inside its pattern: it finds the names that hold one and can never end the condition.
TEST_F(PeriodePrijsTest, EachFilterNarrowsItsColumn)
{
    const WhenShown<TfrmPeriodePrijsPerSoort> onWindow([&](TfrmPeriodePrijsPerSoort &w) {
        const struct
        {
            QLineEdit *edit;
            QString text;
            QStringList shown;
        } cases[] = {
            {w.edGewas,
             "tul",
             {"APELDOORN", "GOLDEN APELDOORN", "STRONG GOLD", "WORLD'S FAVOURITE"}},
            {w.edGroep, "Trom", {"DUTCH MASTER"}},
            {w.edCultivar, "gold", {"GOLDEN APELDOORN", "STRONG GOLD"}},
            {w.edCultivar, " gold", {"STRONG GOLD"}},
            {w.edCultivar, "   ", AllSix},
            {w.edKlasse, "b-kw", {"GOLDEN APELDOORN", "WORLD'S FAVOURITE"}},
            {w.edMaat, "14/16", {"DUTCH MASTER"}},
            {w.edMaat, "12_14", {"APELDOORN", "STRONG GOLD"}},
            {w.edMaat,
             "1%1",
             {"DUTCH MASTER", "APELDOORN", "GOLDEN APELDOORN", "STRONG GOLD", "WORLD'S FAVOURITE"}},
            {w.edCultivar, "d'arc", {"JEANNE D'ARC"}},
            {w.edCultivar, "'", {"JEANNE D'ARC", "WORLD'S FAVOURITE"}},
            {w.edCultivar, "x' or cltdescription like '%", {}},
        };
        for (const auto &c : cases) {
            c.edit->setText(c.text);
            QTest::keyClick(&w, Qt::Key_T, Qt::AltModifier);
            EXPECT_EQ(cultivars(w), c.shown) << c.text.toStdString();
            c.edit->clear();
        }
        QTest::keyClick(&w, Qt::Key_T, Qt::AltModifier);
        EXPECT_EQ(cultivars(w), AllSix);
        EXPECT_FALSE(TfrmPeriodePrijsPerSoort::Prices().isFiltered());
        QTest::keyClick(&w, Qt::Key_F12);
    });
    EXPECT_TRUE(ShowPeriodePrijsPerSoort());
}

// The filters count together, in the dataset's filter text as the design writes it; the delete
// command (Alt+V) empties the edits and shows every row again.
TEST_F(PeriodePrijsTest, FiltersCombineAndTheDeleteCommandClearsThem)
{
    const WhenShown<TfrmPeriodePrijsPerSoort> onWindow([&](TfrmPeriodePrijsPerSoort &w) {
        w.edGewas->setText(QStringLiteral("tul"));
        w.edKlasse->setText(QStringLiteral("a-kw"));
        w.edMaat->setText(QStringLiteral("12/"));
        w.btnApplyFilter->click();
        EXPECT_EQ(cultivars(w), (QStringList{"APELDOORN", "STRONG GOLD"}));
        EXPECT_EQ(TfrmPeriodePrijsPerSoort::Prices().filter(),
                  " UPPER(sexdescription) like '%TUL%' AND  UPPER(cnddescription) like '%A-KW%' "
                  "AND  UPPER(szedescription) like '%12/%'");
        w.edCultivar->setText(QStringLiteral("strong"));
        QTest::keyClick(&w, Qt::Key_T, Qt::AltModifier);
        EXPECT_EQ(cultivars(w), QStringList{"STRONG GOLD"});

        QTest::keyClick(&w, Qt::Key_V, Qt::AltModifier);
        for (QLineEdit *edit : {w.edGewas, w.edGroep, w.edCultivar, w.edKlasse, w.edMaat})
            EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
        EXPECT_EQ(cultivars(w), AllSix);
        QTest::keyClick(&w, Qt::Key_F12);
    });
    EXPECT_TRUE(ShowPeriodePrijsPerSoort());
}

// A filter set saved under a name lands in "Filters.ini" with its five keys; saving under the
// same name replaces them; the list offers the names in the order of the file, and the chosen one
// fills the edits and filters. The delete command leaves the saved sets alone. Cancelling the list,
// or confirming it with nothing selected, loads nothing.
TEST_F(PeriodePrijsTest, FiltersAreSavedListedAndOpened)
{
    const WhenShown<TfrmPeriodePrijsPerSoort> onWindow([&](TfrmPeriodePrijsPerSoort &w) {
        QString told;
        {
            const WhenShown<TfrmWarningMessage> onBox([&](TfrmWarningMessage &box) {
                told = box.memWarning->toPlainText().trimmed();
                QTest::keyClick(&box, Qt::Key_F2);
            });
            QTest::keyClick(&w, Qt::Key_O, Qt::AltModifier);
        }
        EXPECT_EQ(told, "NOG GEEN FILTERS OPGESLAGEN!");

        w.edGewas->setText(QStringLiteral("krok"));
        saveAs(w, QStringLiteral("Krokus"));
        w.edGewas->setText(QStringLiteral("narc"));
        saveAs(w, QStringLiteral("Tulpen A"));
        w.edGewas->setText(QStringLiteral("tul"));
        w.edKlasse->setText(QStringLiteral("a-kw"));
        w.edCultivar->setText(QStringLiteral("d'"));
        saveAs(w, QStringLiteral("Tulpen A"));
        const Sys::IniFile file(filtersFile());
        EXPECT_EQ(file.sections(), (QStringList{"Krokus", "Tulpen A"}));
        EXPECT_EQ(file.keys(QStringLiteral("Tulpen A")),
                  (QStringList{"Gewas", "Groep", "Cultivar", "Maat", "Klasse"}));
        EXPECT_EQ(file.readString(QStringLiteral("Tulpen A"), QStringLiteral("Gewas")), "tul");
        EXPECT_EQ(file.readString(QStringLiteral("Tulpen A"), QStringLiteral("Cultivar")), "d'");

        QTest::keyClick(&w, Qt::Key_V, Qt::AltModifier);
        EXPECT_EQ(cultivars(w), AllSix);
        EXPECT_EQ(Sys::IniFile(filtersFile()).sections().size(), 2);

        openFilter(w, [](TfrmSelectFilter &list) { QTest::keyClick(&list, Qt::Key_F12); });
        // The list opens on its first name: F2 at once opens it.
        openFilter(w, [](TfrmSelectFilter &list) { QTest::keyClick(&list, Qt::Key_F2); });
        EXPECT_EQ(w.edGewas->text(), "krok");
        EXPECT_EQ(cultivars(w), QStringList{"JEANNE D'ARC"});

        QStringList offered;
        openFilter(w, [&](TfrmSelectFilter &list) {
            EXPECT_EQ(list.PNLTITLE->caption(), "SELECTEER FILTER");
            EXPECT_FALSE(list.FitToScreen());
            EXPECT_EQ(list.size(), TfrmSelectFilter::kSize);
            for (int i = 0; i < list.lbFilters->count(); ++i)
                offered << list.lbFilters->item(i)->text();
            // Chosen by keys alone: the focus is in the list.
            ASSERT_EQ(QApplication::focusWidget(), list.lbFilters);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(offered, (QStringList{"Krokus", "Tulpen A"}));
        EXPECT_EQ(w.edGewas->text(), "tul");
        EXPECT_EQ(w.edKlasse->text(), "a-kw");
        EXPECT_EQ(w.edCultivar->text(), "d'");
        EXPECT_TRUE(w.edMaat->text().isEmpty());
        EXPECT_TRUE(cultivars(w).isEmpty()); // no A-quality tulip with a quote

        openFilter(w, [](TfrmSelectFilter &list) {
            list.lbFilters->setCurrentRow(0);
            QTest::keyClick(&list, Qt::Key_F2);
        });
        EXPECT_EQ(w.edGewas->text(), "krok");
        EXPECT_EQ(cultivars(w), QStringList{"JEANNE D'ARC"});
        QTest::keyClick(&w, Qt::Key_F12);
    });
    EXPECT_TRUE(ShowPeriodePrijsPerSoort());
}

// A name that would change the structure of "Filters.ini" is refused with a warning before
// anything is written; the file keeps its sections.
TEST_F(PeriodePrijsTest, AFilterNameThatWouldBreakTheFileIsRefused)
{
    const WhenShown<TfrmPeriodePrijsPerSoort> onWindow([&](TfrmPeriodePrijsPerSoort &w) {
        w.edGewas->setText(QStringLiteral("tul"));
        saveAs(w, QStringLiteral("Tulpen"));
        const QByteArray before = [] {
            QFile file(filtersFile());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        ASSERT_FALSE(before.isEmpty());
        for (const QString name : {"", "[Tulpen]", "Tulpen]", "a=b", "Tulpen;A"}) {
            QString told;
            {
                const WhenShown<TfrmWarningMessage> onBox([&](TfrmWarningMessage &box) {
                    told = box.memWarning->toPlainText().trimmed();
                    QTest::keyClick(&box, Qt::Key_F2);
                });
                saveAs(w, name);
            }
            EXPECT_TRUE(told.startsWith("ONGELDIGE FILTER OMSCHRIJVING!")) << name.toStdString();
            QFile file(filtersFile());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), before) << name.toStdString();
        }
        QTest::keyClick(&w, Qt::Key_F12);
    });
    EXPECT_TRUE(ShowPeriodePrijsPerSoort());
}

// The pop-up items copy the focused row's description into their edit and filter, the other
// edits still counting; an item is disabled on a row whose description is blank, and all three
// on an empty list. A subscriber has no Excel button.
TEST_F(PeriodePrijsTest, PopupItemsFilterOnTheFocusedRow)
{
    addSale(4, 99, 3, 7, 1, 10, QStringLiteral("60")); // a crop without a description
    m_buyer.module->Session().LoggedInUser()->SetUserLevel(LevelSubscriber);
    const WhenShown<TfrmPeriodePrijsPerSoort> onWindow([&](TfrmPeriodePrijsPerSoort &w) {
        EXPECT_FALSE(w.BtnSave->isVisible());
        DataGrid *grid = w.cxGridPeriodePrijs;
        const auto popupOn = [&](const QString &cultivar) {
            EXPECT_TRUE(focusRowWith(grid, QStringLiteral("cltdescription"), cultivar));
            QTreeView *view = grid->view();
            const QRect cell = view->visualRect(view->currentIndex());
            grid->popupAt(view->viewport()->mapTo(grid, cell.center()));
            w.PopupMenu1->hide();
        };
        popupOn(QStringLiteral("PURPLE PRINCE"));
        EXPECT_FALSE(w.miGewasFilter->isEnabled());
        EXPECT_TRUE(w.miGroepFilter->isEnabled());
        EXPECT_TRUE(w.miCultivarFilter->isEnabled());

        w.edKlasse->setText(QStringLiteral("nak"));
        popupOn(QStringLiteral("JEANNE D'ARC"));
        EXPECT_TRUE(w.miGewasFilter->isEnabled());
        w.miCultivarFilter->trigger();
        EXPECT_EQ(w.edCultivar->text(), "JEANNE D'ARC");
        EXPECT_EQ(cultivars(w), QStringList{"JEANNE D'ARC"});
        w.miGroepFilter->trigger();
        EXPECT_EQ(w.edGroep->text(), "GROOTBLOEMIG");
        EXPECT_EQ(cultivars(w), QStringList{"JEANNE D'ARC"});

        w.edKlasse->setText(QStringLiteral("geen klasse"));
        w.acApplyFilter->trigger();
        ASSERT_EQ(grid->dataRowCount(), 0);
        grid->popupAt(QPoint(20, 40));
        w.PopupMenu1->hide();
        for (QAction *item : {w.miGewasFilter, w.miGroepFilter, w.miCultivarFilter})
            EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
        w.GewasFilterToepassenClick();
        EXPECT_TRUE(w.edGewas->text().isEmpty());
        QTest::keyClick(&w, Qt::Key_F12);
    });
    EXPECT_TRUE(ShowPeriodePrijsPerSoort());
}

TEST_F(PeriodePrijsTest, WindowScreenshot)
{
    const WhenShown<TfrmPeriodePrijsPerSoort> onWindow([&](TfrmPeriodePrijsPerSoort &w) {
        w.setWindowState(Qt::WindowNoState);
        w.resize(TfrmStandard::kDesignWidth, TfrmStandard::kDesignHeight);
        w.edGewas->setText(QStringLiteral("tul"));
        QTest::keyClick(&w, Qt::Key_T, Qt::AltModifier);
        saveScreenshot(w, QStringLiteral("period-price"));
        QTest::keyClick(&w, Qt::Key_F12);
    });
    EXPECT_TRUE(ShowPeriodePrijsPerSoort());
}

TEST_F(PeriodePrijsTest, FilterListScreenshot)
{
    Sys::IniFile file(filtersFile());
    for (const QString name : {"Tulpen A", "Krokus", "Narcis groot"})
        file.writeString(name, QStringLiteral("Gewas"), QStringLiteral("x"));
    const WhenShown<TfrmSelectFilter> onList([&](TfrmSelectFilter &list) {
        list.lbFilters->setCurrentRow(1);
        saveScreenshot(list, QStringLiteral("filter-list"));
        QTest::keyClick(&list, Qt::Key_F12);
    });
    QString chosen = QStringLiteral("x");
    ShowSelectFilter(Sys::IniFile(filtersFile()).sections(), chosen);
    EXPECT_TRUE(chosen.isEmpty());
}

} // namespace
