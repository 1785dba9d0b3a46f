/*
 * Loads, shows and prints one buyer's purchase statement for a period. All three paths run through
 * the one stored-procedure data set that statement() returns: the grid is bound to it in
 * bindData(), RefreshDataSet() reopens it for the shown buyer, and the F7 loop reopens it once per
 * end buyer to print each one. Because of that, the F7 loop must reload the grid's own statement
 * afterwards. The period is kept in m_startDate and m_endDate, and only RefreshDataSet writes
 * them. RefreshDataSet and acEindkoperExecute call each other until an end buyer is chosen or the
 * choice is refused.
 */
#include "overviews/unDagStaatAankoop.h"

#include "common/mainwindowlink.h"
#include "common/openwindow.h"
#include "common/palette.h"
#include "common/unProgress.h"
#include "common/unWarningMessage.h"
#include "data/runlogged.h"
#include "data/unDataSetRoutines.h"
#include "data/unSession.h"
#include "data/unUser.h"
#include "data/unclientdatamodule.h"
#include "overviews/celltexts.h"
#include "overviews/unCommissionairTotal.h"
#include "overviews/unDateSelections.h"
#include "platform/db/clientdataset.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/command.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/gridcolumntable.h"
#include "platform/ui/panel.h"
#include "platform/ui/printrun.h"

#include <QLabel>

#include <utility>

namespace {

// The single data set that the grid, RefreshDataSet and the print-all loop share; reopening it
// anywhere changes what the grid shows.
Db::ClientDataSet &statement()
{
    return dmXBQClient->spGetTransactionListBuyer();
}

// The caption's period as "start - end", each part formatted by Rtl::formatDate.
QString periodText(Rtl::DateTime start, Rtl::DateTime end)
{
    return Rtl::formatDate(start) + QStringLiteral(" - ") + Rtl::formatDate(end);
}

} // namespace

// Controls first, so the commands and the data binding find the grid, the title panel and the tool
// bar already set up.
TfrmDagStaatAankoop::TfrmDagStaatAankoop(QWidget *parent)
    : TfrmStandardOverview(parent)
{
    buildControls();
    addCommands();
    bindData();
}

void TfrmDagStaatAankoop::buildControls()
{
    setObjectName(QStringLiteral("frmDagStaatAankoop"));
    PNLTITLE->setCaption(QString());
    StyleGrid(cxGrid, GridLook::Ledger);
    cxGrid->setFont(Palette::arialPoints(9));
    using Kind = GridColumn::DisplayKind;
    // Each entry gives the caption, the field, the width in pixels and an optional display kind;
    // only AANTAL and BEDRAG carry a sum summary.
    addGridColumns(
        cxGrid, {
                    {QStringLiteral("DATUM"), QStringLiteral("DATUM"), 87, Kind::Date},
                    {QStringLiteral("PARTIJ"), QStringLiteral("PARTIJ"), 48},
                    {QStringLiteral("CULTIVAR"), QStringLiteral("CULTIVAR"), 120},
                    {QStringLiteral("GROEP"), QStringLiteral("GEWAS"), 0},
                    {QStringLiteral("MAAT"), QStringLiteral("MAAT"), 114},
                    {QStringLiteral("CERTIFICAAT"), QStringLiteral("CERTIFICAAT"), 100},
                    {QStringLiteral("FUST"), QStringLiteral("FUST"), 127},
                    {.caption = QStringLiteral("AANTAL"),
                     .fieldName = QStringLiteral("AANTAL"),
                     .width = 73,
                     .summary = {GridSummary::Kind::Sum, QStringLiteral("0")}},
                    {QStringLiteral("INHOUD"), QStringLiteral("INHOUD"), 72},
                    {QStringLiteral("REST"), QStringLiteral("REST"), 61},
                    {QStringLiteral("TOTAAL"), QStringLiteral("TOTAAL"), 72},
                    {QStringLiteral("PRIJS1000"), QStringLiteral("PRIJS1000"), 77, Kind::Currency},
                    {.caption = QStringLiteral("BEDRAG"),
                     .fieldName = QStringLiteral("BEDRAG"),
                     .width = 69,
                     .summary = {GridSummary::Kind::Sum, QString()}},
                });
    cxGrid->setColumnKeepWhole(cxGrid->columnByField(QStringLiteral("PARTIJ")), true);
    // Both money columns show TwoDecimals of the raw cell value and ignore the grid's own text.
    // The column is captured per pass, so each lambda reads its own column.
    for (const char *field : {"PRIJS1000", "BEDRAG"}) {
        const int column = cxGrid->columnByField(QString::fromLatin1(field));
        cxGrid->setColumnDisplayText(column, [this, column](int row, const QString &) {
            return TwoDecimals(cxGrid->value(row, column));
        });
    }
    // Rows open sorted by date, oldest first.
    cxGrid->setSortKeys({{cxGrid->columnByField(QStringLiteral("DATUM")), Qt::AscendingOrder}});
    const int restColumn = cxGrid->columnByField(QStringLiteral("REST"));
    // Only the REST column is styled: a rest above zero gets the title-blue background, while
    // null, invalid, zero or negative rests keep the default look. The value is read by source
    // row, so sorting does not shift the colour.
    cxGrid->setCellStyleHandler([this, restColumn](const GridCellInfo &cell, GridCellStyle &style) {
        if (cell.column != restColumn)
            return;
        const QVariant rest = cxGrid->value(cell.sourceRow, restColumn);
        if (!rest.isNull() && rest.isValid() && rest.toDouble() > 0)
            style.background = Palette::color(Palette::TitleBlue);
    });
    setUpReport();
}

void TfrmDagStaatAankoop::setUpReport()
{
    ReportSettings &report = dxComponentPrinter1Link1;
    report.pageSize = QPageSize(QPageSize::A4);
    report.centerHorizontally = true;
    report.pageFooter.right = QStringLiteral("[Page # of Pages #]");
    report.pageTextFont = Palette::arial(report.pageTextFont.pixelSize());
    report.titleFont = Palette::arialPoints(10, true);
    report.titleAlignment = Qt::AlignLeft;
    report.printFooters = true;
}

void TfrmDagStaatAankoop::addCommands()
{
    acExport->setText(QStringLiteral("F3 : EXCEL"));
    // Each command goes into alKweker with one function key, gets a tool button written back
    // through the reference, and is returned so its field can be set. F6 alone is wrapped in
    // QuietHandler.
    const auto add = [this](const char *caption, Qt::Key key, auto handler, ActionButton *&button) {
        Action *action =
            addCommand(alKweker, nullptr, {QString::fromLatin1(caption), {QKeySequence(key)}, {}},
                       this, handler);
        button = AddToolButton(action);
        return action;
    };
    acNewPeriod =
        add("F4 : PERIODE", Qt::Key_F4, &TfrmDagStaatAankoop::acNewPeriodExecute, btnNewPeriod);
    acEindkoper =
        add("F5 : EINDKOPER", Qt::Key_F5, &TfrmDagStaatAankoop::acEindkoperExecute, btnEindkoper);
    acTotal = add("F6 : TOTAALLIJST EINDKOPERS", Qt::Key_F6,
                  QuietHandler(this, &TfrmDagStaatAankoop::acTotalExecute), btnTotal);
    acTotalPrint = add("F7 : PRINT VOOR ALLE EINDKOPERS", Qt::Key_F7,
                       &TfrmDagStaatAankoop::acTotalPrintExecute, btnTotalPrint);
}

void TfrmDagStaatAankoop::bindData()
{
    ConnectDataSource(&statement());
}

// False disables and hides F5, F6 and F7 together; F4 and the inherited commands are left as they
// are.
void TfrmDagStaatAankoop::SetCommissionair(bool Value)
{
    for (const auto &[action, button] :
         {std::pair{acEindkoper, btnEindkoper}, std::pair{acTotal, btnTotal},
          std::pair{acTotalPrint, btnTotalPrint}}) {
        action->setEnabled(Value);
        button->setVisible(Value);
    }
}

// The period is stored before anything else, so a later F4 or F5 works from it even when this load
// fails or stops for the end-buyer choice.
void TfrmDagStaatAankoop::RefreshDataSet(Rtl::DateTime StartDate, Rtl::DateTime EndDate)
{
    m_startDate = StartDate;
    m_endDate = EndDate;
    RunLogged(QStringLiteral("TfrmDagStaatAankoop.RefreshDataSet"), [&] {
        Db::ClientDataSet &ds = statement();
        // Closed before the end-buyer check, so a commissionair without an end buyer sees an empty
        // grid until he chooses one.
        ds.close();
        const TSession &session = dmXBQClient->Session();
        int buyer = m_buyerID;
        // The buyer ID from SetBuyerID is used only for a user who is no commissionair.
        if (session.IsCommissionair()) {
            if (session.SelectedEndBuyer().UserID() == 0) {
                // Returns at once; the reload comes from acEindkoperExecute after a choice is
                // accepted.
                acEindkoperExecute(); // loads the statement once he chooses
                return;
            }
            buyer = session.SelectedEndBuyer().UserID();
        }
        ds.params().paramByName(u"@BuyerID").setInteger(buyer);
        ds.params().paramByName(u"@StartDate").setDateTime(m_startDate);
        ds.params().paramByName(u"@EndDate").setDateTime(m_endDate);
        ds.open();
        PNLTITLE->setCaption(QStringLiteral("DAGSTAAT AANKOOP, PERIODE : ") +
                             periodText(m_startDate, m_endDate));
    });
}

QString TfrmDagStaatAankoop::ReportTitle(const QString &Name, const QString &Initials)
{
    return QStringLiteral("OVERZICHT AANKOPEN\r\n\r\n") + Name + QStringLiteral(", ") + Initials +
           QStringLiteral("\r\n");
}

// When no buyer is found (no logged-in user), the report title stays as it was before.
void TfrmDagStaatAankoop::acPrintExecute()
{
    // The buyer whose statement the grid shows: the selected end buyer of a commissionair,
    // otherwise the user himself.
    const TSession &session = dmXBQClient->Session();
    const TUser *buyer = session.IsCommissionair() && session.SelectedEndBuyer().UserID() != 0
                             ? &session.SelectedEndBuyer()
                             : session.LoggedInUser();
    if (buyer)
        dxComponentPrinter1Link1.title = ReportTitle(buyer->UserName(), buyer->UserInitials());
    TfrmStandardOverview::acPrintExecute();
}

// Works on copies, so a cancelled choice leaves the stored period and the grid untouched. The
// dialog opens on today either way, because SelectPeriod does not read the values passed in.
void TfrmDagStaatAankoop::acNewPeriodExecute()
{
    RunLogged(QStringLiteral("TransactionList"), [this] {
        Rtl::DateTime start = m_startDate;
        Rtl::DateTime end = m_endDate;
        if (SelectPeriod(start, end))
            RefreshDataSet(start, end);
    });
}

void TfrmDagStaatAankoop::refreshHeader()
{
    // Without a main window the header is left as it is.
    if (MainWindowLink *main = MainWindowLink::Instance()) {
        lblApplication->setText(main->ApplicationLine());
        SetUserLineFromSession();
    }
}

void TfrmDagStaatAankoop::acEindkoperExecute()
{
    // Without a main window, or when the list gives no choice, nothing changes.
    RunQuiet([this] {
        MainWindowLink *main = MainWindowLink::Instance();
        const std::optional<int> chosen = main ? main->ShowEndBuyerList() : std::nullopt;
        if (!chosen)
            return;
        main->SetEindGebruiker(*chosen, EndBuyerChoice::Lasting);
        refreshHeader();
        // An end buyer the switch refused leaves none chosen: asking again would not end.
        if (dmXBQClient->Session().SelectedEndBuyer().UserID() != 0)
            RefreshDataSet(m_startDate, m_endDate);
    });
}

// The totals are always those of the logged-in user (the commissionair), never those of the shown
// end buyer; without a logged-in user nothing opens.
void TfrmDagStaatAankoop::acTotalExecute()
{
    if (const TUser *user = dmXBQClient->Session().LoggedInUser())
        ShowCommissionairTotal(user->UserID(), m_startDate, m_endDate);
}

// Prints one report per end buyer in SpOverviewSubNrsByUserID for the stored period. Each report
// copies the window's report settings and changes only the title. The progress is counted from
// one; with three end buyers it shows 1/3, 2/3 and 3/3. The loop stops early when the print run is
// stopped.
void TfrmDagStaatAankoop::acTotalPrintExecute()
{
    try {
        MainWindowLink *main = MainWindowLink::Instance();
        // The run never switches end buyers; afterwards the one selected before is selected
        // again exactly, none included, with his data.
        const TSession::EndBuyerState before = dmXBQClient->Session().SaveEndBuyer();
        Db::ClientDataSet &endBuyers = dmXBQClient->SpOverviewSubNrsByUserID();
        Db::ClientDataSet &ds = statement();
        PrintRun run(this);
        bool printed = false;
        endBuyers.first();
        const int total = endBuyers.recordCount();
        // The loop only moves the cursor of the end-buyer list; the session's end buyer is never
        // switched.
        for (int counter = 1; !endBuyers.eof() && !run.stopped(); endBuyers.next(), ++counter) {
            const QString name = endBuyers.fieldByName(u"usrname").asString();
            const QString initials = endBuyers.fieldByName(u"usrinitials").asString();
            // A single "&" in the caption would mark an accelerator.
            ShowProgress(total, counter,
                         QStringLiteral("OPVRAGEN DAGSTAAT : ") +
                             QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
            // Reopening the shared data set replaces the grid's rows with this end buyer's
            // purchases, so each snapshot holds only his statement.
            ds.close();
            ds.params()
                .paramByName(u"@BuyerID")
                .setInteger(endBuyers.fieldByName(u"snrenduserid").asInteger());
            ds.params().paramByName(u"@StartDate").setFloat(m_startDate.days);
            ds.params().paramByName(u"@EndDate").setFloat(m_endDate.days);
            ds.open();
            // An end buyer whose statement does not open is skipped, and no report is made for
            // him.
            if (DataSetActive(&ds)) {
                printed = true;
                // A copy, so the window's own title is not changed by the per-buyer titles.
                ReportSettings report = dxComponentPrinter1Link1;
                report.title = ReportTitle(name, initials);
                run.print(cxGrid->snapshot(), report);
            }
        }
        ShowProgress(1, 1, QString());
        run.finish();
        // Restoring happens only through the main window; without one, the saved state is not put
        // back.
        if (main)
            main->RestoreEndBuyer(before);
        // Puts the end-buyer list's cursor back on the end buyer chosen before the run. When none
        // was chosen, the cursor stays where the loop ended.
        if (before.Chosen)
            endBuyers.locate(QStringLiteral("snrEndUserID"), {before.EndBuyer.UserID()});
        refreshHeader();
        // The loop left the last end buyer's statement in the grid, so the grid is reloaded for
        // the restored end buyer.
        RefreshDataSet(m_startDate, m_endDate);
        // No report at all means the period had no transactions for any end buyer. A yes to the
        // question opens the period choice, and a confirmed period then reloads the grid.
        if (!printed &&
            ShowWarningMessage(QStringLiteral("ER ZIJN BINNEN DE PERIODE ") +
                                   Rtl::formatDate(m_startDate) + QStringLiteral(" TOT ") +
                                   Rtl::formatDate(m_endDate) +
                                   QStringLiteral(" GEEN TRANSACTIES GEMAAKT VOOR UW "
                                                  "EINDKOPERS!\r\n\r\nWENST U DE PERIODE NU TE "
                                                  "WIJZIGEN?"),
                               true))
            acNewPeriodExecute();
    } catch (...) {
        ShowProgress(1, 1, QString()); // the run ends where it failed, without a word
    }
}

// The commissionair state is read from the session before the window exists. SetBuyerID must come
// before RefreshDataSet, which reads the stored buyer ID.
bool ShowDagStaatAankoop(int BuyerID, Rtl::DateTime StartDate, Rtl::DateTime EndDate)
{
    const bool commissionair = dmXBQClient->Session().IsCommissionair();
    return OpenModal<TfrmDagStaatAankoop>(QStringLiteral("ShowDagStaatAankoop"), OpenAs::Maximized,
                                          [&](TfrmDagStaatAankoop &window) {
                                              window.SetCommissionair(commissionair);
                                              window.SetBuyerID(BuyerID);
                                              window.RefreshDataSet(StartDate, EndDate);
                                          });
}
