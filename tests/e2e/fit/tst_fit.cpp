/*
 * Opens every window of the program in turn over a demo server of 2000 lots, as a buyer or a
 * commissionair, and either checks its fit with windowFaults or saves a screenshot named after the
 * run's screen size. WindowCase pairs a window with its login and an open routine that calls the
 * given Look on the shown window and then closes it; modal() builds that routine for windows a
 * program routine shows modally. visitWindows walks windowCases, restarting the program only when
 * the login changes and after the login case. The two tests differ only in the Visit they pass, so
 * both see the same windows in the same order.
 */
#include "e2e/fit/windowfit.h"
#include "e2e/overviews/tst_overviews_fixture.h"

#include "app/unEindGebruikers.h"
#include "bidding/unBidsInvalid.h"
#include "bidding/unLastPricePerCultivarSize.h"
#include "bidding/unMakebid.h"
#include "bidding/unPhotoFullScreen.h"
#include "bidding/unSupplyPhotoOverview.h"
#include "bidding/unViewBids.h"
#include "bidding/unViewSupply.h"
#include "common/unHelp.h"
#include "common/unInputBox.h"
#include "common/unInputBoxFloat.h"
#include "overviews/unCommissionairTotal.h"
#include "overviews/unCultivarSelection.h"
#include "overviews/unDagStaatAankoop.h"
#include "overviews/unDateSelections.h"
#include "overviews/unNewsbrief.h"
#include "overviews/unPeriodePrijsPerSoort.h"
#include "overviews/unQualitySelection.h"
#include "overviews/unSelectFilter.h"
#include "overviews/unSizeSelection.h"
#include "overviews/unViewTransactions.h"
#include "overviews/unViewVraag.h"
#include "overviews/uninsertvraag.h"
#include "platform/ui/datagrid.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QToolButton>

namespace {

// What the test does with each window once it shows.
using Look = std::function<void(const QString &name, QWidget &window)>;

// A window of the program as a user meets it: for whom, how it opens over the demo data (calling
// look on it, then closing it), and whether its headers must show whole on a wide screen.
struct WindowCase
{
    // Also used as the name handed to Look, which the screenshot test puts in the file name.
    const char *name; // in failures and in the screenshot's file name
    // nullptr for the login case, so visitWindows does not log in before it.
    const char *login;
    // Must call the Look on each window it shows and close that window again before returning.
    std::function<void(const Look &)> open;
    // Checked only where the available screen width is at least 1280.
    bool wholeHeaders = false; // from 1280 px wide no header cut
};

// A modal window of type W, shown by routine: looked at, and closed as its close key would.
template<typename W>
std::function<void(const Look &)> modal(const char *name, std::function<void()> routine)
{
    // name and routine are captured by value, since the returned function runs after modal has
    // returned.
    return [name, routine](const Look &look) {
        bool shown = false;
        // Fires when a W shows. Closing it from the hook ends the modal loop that routine started,
        // so routine returns.
        const WhenShown<W> onWindow([&](W &window) {
            shown = true;
            look(QString::fromLatin1(name), window);
            window.close();
        });
        routine();
        // Fails the case when routine returned without a W ever showing.
        EXPECT_TRUE(shown) << name;
    };
}

// Every window opened on the screen the run has (ctest runs this at 1024x768 and at 1280x1024,
// the offscreen platform's screen set through QT_QPA_PLATFORM).
class FitTest : public OverviewsTest
{
protected:
    static void SetUpTestSuite()
    {
        // Lot numbers of four digits in today's catalogue.
        s_demo = std::make_unique<DemoServer>(2000);
        // Each start in visitWindows runs against this one server process.
        s_server = &s_demo->process();
        newsletterOff();
    }

    // Focuses an open lot of today's catalogue, as the catalogue does before the bid entry.
    void focusOpenLot()
    {
        // Stops on the first lot that is sent, has status 1 and is sold on the catalogue date,
        // leaving the cursor there. When none matches, the test fails with the cursor past the
        // last row.
        TdmXBQClient &dm = m_program->DataModule();
        Db::ClientDataSet &lots = dm.tblSupplyFilteredKoper();
        for (lots.first(); !lots.eof(); lots.next()) {
            if (lots.fieldByName(u"splsendtoxbq").asBoolean() &&
                lots.fieldByName(u"splstatus").asInteger() == 1 &&
                lots.fieldByName(u"splselldate").asDateTime().wholeDays() ==
                    dm.CatalogDate().wholeDays())
                return;
        }
        ADD_FAILURE() << "no open lot today";
    }

    // The demo commissionair's end buyer "TUINCENTRUM GROENRIJK", "TGR" (user 4).
    void chooseLongestEndBuyer()
    {
        // Makes end buyer 4 the current one; the user line must then end with that buyer's name
        // and short name.
        m_program->MainForm().SetEindGebruiker(4);
        ASSERT_TRUE(m_program->MainForm().lblUser->text().endsWith(
            QStringLiteral("TUINCENTRUM GROENRIJK, TGR")))
            << m_program->MainForm().lblUser->text().toStdString();
    }

    QList<WindowCase> windowCases()
    {
        // The first lot with a stored photo, taken by lowest lot number.
        const int photoLot = int(
            serverValue(QStringLiteral("SELECT pftSupplyID FROM TBLSUPPLYPHOTOS WHERE pftImage1 "
                                       "IS NOT NULL ORDER BY pftSupplyID LIMIT 1")));
        const int cultivar =
            int(serverValue(QStringLiteral("SELECT sphcultivar FROM TBLSALEPRICEHISTORY ORDER BY "
                                           "sphcultivar, sphsize LIMIT 1")));
        // The smallest size that has price history for that cultivar.
        const int size = int(serverValue(QStringLiteral("SELECT sphsize FROM TBLSALEPRICEHISTORY "
                                                        "WHERE sphcultivar = '%1' ORDER BY sphsize "
                                                        "LIMIT 1")
                                             .arg(cultivar)));
        // The statement and commission windows cover the seven days up to today.
        const Rtl::DateTime from = Rtl::DateTime::fromDate(QDate::currentDate().addDays(-7));
        const Rtl::DateTime to = Rtl::DateTime::fromDate(QDate::currentDate());
        // Each case gives a name, a login, the open routine and, where set, whole headers.
        return {
            {"login", nullptr,
             [this](const Look &look) {
                 // Starts without credentials; the hook looks at the login dialog and answers it
                 // with Escape.
                 start({}, [&](QWidget *window) {
                     if (auto *dialog = qobject_cast<TfrmAanmelden *>(window)) {
                         look(QStringLiteral("login"), *dialog);
                         QTest::keyClick(dialog, Qt::Key_Escape);
                     }
                 });
             }},
            {"main", "koper",
             [this](const Look &look) {
                 TfrmMain &main = m_program->MainForm();
                 // The main window is only looked at, never closed.
                 main.showMaximized(); // as the program's run does
                 ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
                 look(QStringLiteral("main"), main);
             }},
            {"progress", "koper",
             [](const Look &look) {
                 // The progress window is found among the visible top-level widgets; the call with
                 // zeros and an empty text ends the case.
                 ShowProgress(10, 3, QStringLiteral("GEGEVENS WORDEN OPGEHAALD..."));
                 for (QWidget *window : QApplication::topLevelWidgets()) {
                     if (auto *progress = qobject_cast<TfrmProgress *>(window);
                         progress && progress->isVisible())
                         look(QStringLiteral("progress"), *progress);
                 }
                 ShowProgress(0, 0, QString());
             }},
            {"catalogue", "koper",
             [](const Look &look) {
                 // The catalogue is looked at twice, plain and grouped by one column, and its
                 // grouping is cleared before it closes.
                 const WhenShown<TfrmViewSupply> onWindow([&](TfrmViewSupply &window) {
                     look(QStringLiteral("catalogue"), window);
                     // Grouped by one column the lot numbers move right by the indentation.
                     DataGrid *grid = window.cxGridSupplyDBTableView1;
                     grid->groupBy(grid->columnByField(QStringLiteral("sexname")));
                     grid->expandAll();
                     QCoreApplication::processEvents();
                     look(QStringLiteral("catalogue-grouped"), window);
                     grid->clearGrouping();
                     window.close();
                 });
                 OpenViewSupply();
             },
             true},
            {"bid-entry", "koper",
             [this](const Look &look) {
                 // The bid entry opens on the catalogue's current lot, so an open lot is focused
                 // first.
                 focusOpenLot();
                 modal<TfrmMakeBid>("bid-entry", [] {
                     bool quality = true;
                     bool percentage = true;
                     bool requested = true;
                     OpenMakeBid(1, quality, percentage, requested);
                 })(look);
             },
             true},
            {"bids-overview", "koper",
             modal<TfrmViewBids>("bids-overview", [] { OpenViewBids(0); }), true},
            {"bids-not-accepted", "koper",
             modal<TfrmInvalidBids>("bids-not-accepted", [] { ShowInvalidBids(); }), true},
            {"transactions", "koper",
             [](const Look &look) {
                 const WhenShown<TfrmViewTransactions> onWindow([&](TfrmViewTransactions &window) {
                     // Every sale date, so that the list has rows.
                     window.btnNoSellDate->click();
                     QCoreApplication::processEvents();
                     look(QStringLiteral("transactions"), window);
                     window.close();
                 });
                 ShowTransactions();
             },
             true},
            {"statement", "koper",
             modal<TfrmDagStaatAankoop>("statement",
                                        [from, to] { ShowDagStaatAankoop(1, from, to); })},
            {"period-price", "koper",
             modal<TfrmPeriodePrijsPerSoort>("period-price", [] { ShowPeriodePrijsPerSoort(); })},
            {"saved-filters", "koper",
             modal<TfrmSelectFilter>("saved-filters",
                                     [this] {
                                         // The two names are offered as saved filters; the choice
                                         // comes back in m_text.
                                         ShowSelectFilter({QStringLiteral("TULPEN"),
                                                           QStringLiteral("NARCISSEN")},
                                                          m_text);
                                     })},
            {"period-picker", "koper",
             modal<TfrmPeriodSelection>("period-picker", [this] { SelectPeriod(m_from, m_to); })},
            {"demand-overview", "koper",
             modal<TfrmViewVraag>("demand-overview", [] { OpenViewVraag(false); })},
            {"demand-entry", "koper",
             modal<TfrmInsertVraag>("demand-entry", [] { OpenInsertVraag(); })},
            {"cultivar-picker", "koper",
             modal<TfrmCultivarSelection>("cultivar-picker",
                                          [this] { OpenCultivarSelection(m_id, m_flag); })},
            {"size-picker", "koper",
             modal<TfrmSizeSelection>("size-picker", [cultivar] { OpenSizeSelection(cultivar); })},
            {"condition-picker", "koper",
             modal<TfrmQualitySelection>("condition-picker",
                                         [this] { OpenQualitySelection(m_text); })},
            {"photos", "koper",
             modal<TfrmSupplyPhotoOverview>(
                 "photos",
                 [photoLot] {
                     ShowSupplyPhotoOverview(QStringLiteral("fit"), photoLot,
                                             QStringLiteral("FOTO'S PARTIJ %1").arg(photoLot));
                 })},
            {"photo", "koper",
             modal<TfrmPhotoFullScreen>("photo",
                                        [] {
                                            // The picture is larger than either screen of the run,
                                            // 1600 x 1200 against 1280 x 1024 at most.
                                            QLabel image;
                                            QPixmap picture(1600, 1200);
                                            picture.fill(Qt::darkGreen);
                                            image.setPixmap(picture);
                                            ShowPhotoFullScreen(&image);
                                        })},
            {"last-prices", "koper",
             modal<TfrmLastPricePerCultivarSize>(
                 "last-prices",
                 [cultivar, size] { ShowLastPricePerCultivarSize(cultivar, size); })},
            {"newsletter", "koper",
             modal<TfrmNewsletter>("newsletter",
                                   [] {
                                       ShowNewsletterForm(QStringLiteral(
                                           "Beste koper,\n\nDe veiling begint morgen om "
                                           "acht uur."));
                                   })},
            {"help", "koper",
             modal<TfrmHelp>("help",
                             [] {
                                 // The help dialog is built and run here; the hook closes it,
                                 // which ends exec.
                                 TfrmHelp help;
                                 help.reInfo->setPlainText(
                                     QStringLiteral("Kies een cultivar uit de lijst."));
                                 help.exec();
                             })},
            {"input-box", "koper",
             modal<TfrmInputBox>("input-box",
                                 [this] {
                                     OpenInputBox(QStringLiteral("FILTER OPSLAAN"),
                                                  QStringLiteral("NAAM"), m_text);
                                 })},
            {"number-box", "koper",
             modal<TfrmInputBoxFloat>("number-box",
                                      [this] {
                                          OpenInputBoxFloat(QStringLiteral("WIJZIG PRIJS"),
                                                            QStringLiteral("NIEUWE PRIJS PER 1000"),
                                                            true, true, 0, 999, m_number);
                                      })},
            {"message", "koper",
             modal<TfrmWarningMessage>(
                 "message",
                 [] {
                     // The second argument is passed as true.
                     ShowWarningMessage(QStringLiteral("WILT U DE BIEDING VERWIJDEREN?"), true);
                 })},
            {"end-buyer-choice", "commissionair",
             modal<TfrmEindGebruikers>("end-buyer-choice", [] { ShowEindGebruikers(); })},
            {"commission-totals", "commissionair",
             modal<TfrmTotalCommissionair>("commission-totals",
                                           [from, to] { ShowCommissionairTotal(2, from, to); })},
            // The longest user line: a commissionair with the end buyer of the longest name.
            {"main-end-buyer", "commissionair",
             [this](const Look &look) {
                 // Every end-buyer case sets the end buyer first, since it is not kept from one
                 // case to the next.
                 chooseLongestEndBuyer();
                 TfrmMain &main = m_program->MainForm();
                 main.showMaximized();
                 ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
                 look(QStringLiteral("main-end-buyer"), main);
             }},
            {"catalogue-end-buyer", "commissionair",
             [this](const Look &look) {
                 chooseLongestEndBuyer();
                 const WhenShown<TfrmViewSupply> onWindow([&](TfrmViewSupply &window) {
                     look(QStringLiteral("catalogue-end-buyer"), window);
                     window.close();
                 });
                 OpenViewSupply();
             }},
            {"bids-overview-end-buyer", "commissionair",
             [this](const Look &look) {
                 chooseLongestEndBuyer();
                 modal<TfrmViewBids>("bids-overview-end-buyer", [] { OpenViewBids(0); })(look);
             }},
            {"transactions-end-buyer", "commissionair",
             [this](const Look &look) {
                 chooseLongestEndBuyer();
                 modal<TfrmViewTransactions>("transactions-end-buyer",
                                             [] { ShowTransactions(); })(look);
             }},
            {"statement-end-buyer", "commissionair",
             [this, from, to](const Look &look) {
                 chooseLongestEndBuyer();
                 modal<TfrmDagStaatAankoop>("statement-end-buyer",
                                            [from, to] { ShowDagStaatAankoop(1, from, to); })(look);
             }},
        };
    }

    // Opens every window in turn, each login started once.
    using Visit = std::function<void(const WindowCase &, const QString &name, QWidget &window)>;
    // Called once per test; each login's cases share one running program as long as they follow
    // each other.
    void visitWindows(const Visit &visit)
    {
        // The login of the running program; it stays empty after the login case, so the next case
        // always starts afresh.
        QString loggedIn;
        for (const WindowCase &c : windowCases()) {
            const QString login = QString::fromLatin1(c.login);
            // A case without a login never restarts the program here.
            if (c.login && login != loggedIn) {
                // The old program is destroyed and its terminate request cleared before the new
                // one starts.
                m_program.reset();
                ClearTerminateRequest();
                start({QStringLiteral("user=") + login, QStringLiteral("pass=") + login});
                ASSERT_NE(m_program->DataModule().Session().LoggedInUser(), nullptr) << c.login;
                loggedIn = login;
            }
            SCOPED_TRACE(c.name);
            // Posted events are delivered before each visit, so the window is measured or
            // photographed as laid out.
            c.open([&](const QString &name, QWidget &window) {
                QCoreApplication::sendPostedEvents();
                visit(c, name, window);
            });
            // The program the login case started is dropped as soon as the case is done.
            if (!c.login) {
                m_program.reset();
                ClearTerminateRequest();
            }
        }
        // The kept picker reads the data module that goes with this start.
        FreeCultivarSelection();
    }

    // What the dialogs return.
    QString m_text;
    // Each dialog whose routine takes an out parameter writes here.
    double m_number = 0;
    int m_id = 0;
    bool m_flag = false;
    Rtl::DateTime m_from;
    Rtl::DateTime m_to;

    // Gives names such as "1024x768" from the primary screen's full size.
    static QString screenName()
    {
        const QSize size = QGuiApplication::primaryScreen()->size();
        return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    }
};

TEST_F(FitTest, EveryWindowFitsTheScreenWithReadableHeadersLotNumbersAndToolBars)
{
    // Whole headers are required only on a wide screen, and only for cases that ask for them.
    const bool wide = QGuiApplication::primaryScreen()->availableGeometry().width() >= 1280;
    visitWindows([&](const WindowCase &c, const QString &name, QWidget &window) {
        // Each fault comes back as one line of text; the failure lists them under the window and
        // screen names.
        const QStringList faults = windowFaults(window, wide && c.wholeHeaders);
        EXPECT_TRUE(faults.isEmpty())
            << name.toStdString() << " on " << screenName().toStdString() << ":\n  "
            << faults.join(QStringLiteral("\n  ")).toStdString();
    });
}

// Every window as it shows on the run's screen: fit-<width>x<height>-<window>.png.
TEST_F(FitTest, EveryWindowScreenshot)
{
    visitWindows([](const WindowCase &, const QString &name, QWidget &window) {
        // Gives file names such as fit-1280x1024-main, one per window and screen size.
        EXPECT_TRUE(saveScreenshot(window, QStringLiteral("fit-%1-%2").arg(screenName(), name)));
    });
}

} // namespace
