/*
 * Shows the demands of the shared tblSupplyRequestUser dataset in a maximized modal window and
 * offers the commands that act on them. The grid reads the dataset through a DataSetModel, and
 * every command works on that same dataset, so the grid always shows what the commands change. A
 * timer re-reads the list every kRefreshMs unless a command has set the busy flag. OpenViewVraag
 * sets AutoNew and reads the list before the window shows; FormShow then starts the timers, and
 * tmrShow opens the demand entry once when AutoNew is set. After each re-read, enableRowCommands
 * switches the row commands on or off to match the list.
 */
#include "overviews/unViewVraag.h"

#include "common/mainwindowlink.h"
#include "common/openwindow.h"
#include "common/overviewprint.h"
#include "common/palette.h"
#include "common/unInputBoxFloat.h"
#include "common/unWarningMessage.h"
#include "common/xlsgridexport.h"
#include "data/runlogged.h"
#include "data/unConstants.h"
#include "data/unDataSetRoutines.h"
#include "data/unSession.h"
#include "data/unUser.h"
#include "data/unclientdatamodule.h"
#include "overviews/uninsertvraag.h"
#include "platform/db/clientdataset.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/command.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/gridcolumntable.h"
#include "platform/ui/griddatasetlink.h"
#include "platform/ui/gridnumberformat.h"
#include "platform/ui/printreport.h"
#include "rules/ruletexts.h"

#include <QFileDialog>
#include <QLayout>
#include <QMenu>
#include <QScopeGuard>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>

namespace {

// The one dataset behind the grid model, the re-read, the price edit and the delete.
Db::ClientDataSet &demands()
{
    return dmXBQClient->tblSupplyRequestUser();
}

// Field names shared by the column setup and the price edit, so both address the same fields.
const QString kPrice = QStringLiteral("srqPrice");
const QString kGrowerPrice = QStringLiteral("srqPriceSupplier");
const QString kPriceFormat = QStringLiteral("0.00");

// The demand a command acts on: the current row's srqid; nothing without one.
std::optional<qint64> currentDemand()
{
    // A negative recNo means there is no current row, so an open but empty list also yields
    // nothing.
    if (!DataSetActive(&demands()) || demands().recNo() < 0)
        return std::nullopt;
    return demands().fieldByName(u"srqid").asInteger();
}

} // namespace

// The order matters: the commands connect to the grid and menu built first, bindData needs the
// grid, and FormCreate hides acExcel, which addCommands creates.
TfrmViewVraag::TfrmViewVraag(QWidget *parent)
    : TfrmStandard(parent)
{
    buildControls();
    addCommands();
    bindData();
    RunQuiet([this] { FormCreate(); });
}

TfrmViewVraag::~TfrmViewVraag()
{
    // The timer is stopped first so no re-read fires while the window is torn down; the status
    // listener is cleared only when a main window exists.
    RunQuiet([&] {
        tmrRefresh->stop();
        if (MainWindowLink *main = MainWindowLink::Instance())
            main->ClearStatusListener(this);
    });
}

void TfrmViewVraag::buildControls()
{
    PNLTITLE->setCaption(QStringLiteral("VRAAG OVERZICHT"));
    // The grid is a child of RzPanel1 and is placed in that panel's layout further down.
    cxGridVraag = new DataGrid(RzPanel1);
    cxGridVraag->setObjectName(QStringLiteral("cxGridVraag"));
    StyleGrid(cxGridVraag, GridLook::Blue);
    cxGridVraag->setFooterVisible(true);
    addGridColumns(
        cxGridVraag,
        {
            {QStringLiteral("CULTIVAR"), QStringLiteral("cltdescription"), 123},
            {QStringLiteral("GROEP"), QStringLiteral("sexdescription"), 98},
            {QStringLiteral("MAAT"), QStringLiteral("szedescription"), 112},
            {QStringLiteral("KLASSE"), QStringLiteral("cndDescription"), 116},
            {QStringLiteral("FUSTEN"), QStringLiteral("srqFusten"), 60},
            {QStringLiteral("INHOUD"), QStringLiteral("srqInhoud"), 58},
            {QStringLiteral("KWALITEIT"), QStringLiteral("srqquality"), 95},
            {QStringLiteral("LEVERING TOT"), QStringLiteral("srqLastDeliveryDate"), 76},
            {QStringLiteral("LOCATIE"), QStringLiteral("srqLocation"), 105},
            {QStringLiteral("PRIJS"), kPrice, 76, GridColumn::DisplayKind::Text, kPriceFormat},
            {QStringLiteral("KWEKER PRIJS"), kGrowerPrice, 95, GridColumn::DisplayKind::Text,
             kPriceFormat},
        });
    // The footer shows the total of the box counts with format "0".
    cxGridVraag->setColumnSummary(cxGridVraag->columnByField(QStringLiteral("srqFusten")),
                                  {GridSummary::Kind::Sum, QStringLiteral("0")});
    // Prices are formatted from their values, so 1000 and more show as they are; an empty price
    // shows as 0.00.
    for (const QString &field : {kPrice, kGrowerPrice}) {
        const int column = cxGridVraag->columnByField(field);
        cxGridVraag->setColumnAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        // Example: an empty grower price shows as "0.00"; a text such as "12.50" passes through
        // unchanged.
        cxGridVraag->setColumnDisplayText(column, [](int, const QString &text) {
            return text.isEmpty() ? gridFormatNumber(kPriceFormat, 0.0) : text;
        });
    }
    RzPanel1->layout()->addWidget(cxGridVraag);

    // The menu is filled in addCommands with the toolbar's own actions, so its entries follow
    // their enabled state.
    pmVraag = new QMenu(this);
    cxGridVraag->setPopupMenu(pmVraag);

    svDialog = NewXlsSaveDialog(this);
    svDialog->setObjectName(QStringLiteral("svDialog"));

    // Print settings shared by the preview and the direct print.
    dxLink = OverviewPrint(QStringLiteral("VRAAG"), QStringLiteral("TRANSACTIES"));

    // The timers are only created here; FormShow starts the refresh timer.
    tmrRefresh = new QTimer(this);
    tmrRefresh->setInterval(kRefreshMs);
    connect(tmrRefresh, &QTimer::timeout, this, &TfrmViewVraag::tmrRefreshTimer);
    tmrShow = new QTimer(this);
    tmrShow->setInterval(kShowMs);
    connect(tmrShow, &QTimer::timeout, this, &TfrmViewVraag::tmrShowTimer);
}

void TfrmViewVraag::addCommands()
{
    // Helper for the toolbar commands: each goes into alKweker with a standard style icon.
    const auto command = [this](const QString &caption, QList<QKeySequence> keys, auto handler,
                                QStyle::StandardPixmap icon) {
        Action *action = addCommand(alKweker, nullptr, {caption, keys, style()->standardIcon(icon)},
                                    this, handler);
        return action;
    };
    // F8 reaches the end-buyer command first: the re-read has only its button.
    acEindGebruikers = addCommand(
        alKweker, nullptr, {QStringLiteral("EINDGEBRUIKERS"), {QKeySequence(Qt::Key_F8)}, {}}, this,
        &TfrmViewVraag::acEindGebruikersExecute);
    acPlaatsVraag = command(QStringLiteral("F2 : VRAAG PLAATSEN"), {QKeySequence(Qt::Key_F2)},
                            &TfrmViewVraag::acPlaatsVraagExecute, QStyle::SP_FileIcon);
    // The print commands are wrapped by QuietHandler; the other handlers wrap their own bodies in
    // RunQuiet.
    acPrintPreview = command(QStringLiteral("F3 : AFDRUK VOORBEELD"), {QKeySequence(Qt::Key_F3)},
                             QuietHandler(this, &TfrmViewVraag::acPrintPreviewExecute),
                             QStyle::SP_FileDialogContentsView);
    acAfdrukken = command(QStringLiteral("F4 : AFDRUKKEN"), {QKeySequence(Qt::Key_F4)},
                          QuietHandler(this, &TfrmViewVraag::acAfdrukkenExecute),
                          QStyle::SP_DialogSaveButton);
    acExcel = command(QStringLiteral("F5 : EXCEL"), {QKeySequence(Qt::Key_F5)},
                      &TfrmViewVraag::acExcelExecute, QStyle::SP_DriveFDIcon);
    // The Delete key triggers the same command as F6.
    acDelete = command(QStringLiteral("F6 : VERWIJDEREN"),
                       {QKeySequence(Qt::Key_F6), QKeySequence(Qt::Key_Delete)},
                       &TfrmViewVraag::acDeleteExecute, QStyle::SP_TrashIcon);
    acPriceEdit = command(QStringLiteral("F7 : WIJZIG PRIJS"), {QKeySequence(Qt::Key_F7)},
                          &TfrmViewVraag::acPriceEditExecute, QStyle::SP_FileDialogDetailedView);
    acRefresh = command(QStringLiteral("F8 : VERVERSEN"), {QKeySequence(Qt::Key_F8)},
                        &TfrmViewVraag::acRefreshExecute, QStyle::SP_BrowserReload);
    // The buttons are added in this order, so the toolbar runs from F2 to F8.
    btnPlaatsVraag = AddToolButton(acPlaatsVraag);
    btnPrintPreview = AddToolButton(acPrintPreview);
    btnAfdrukken = AddToolButton(acAfdrukken);
    btnExcel = AddToolButton(acExcel);
    btnDelete = AddToolButton(acDelete);
    btnPriceEdit = AddToolButton(acPriceEdit);
    btnRefresh = AddToolButton(acRefresh);
    btnClose->setOwnCaption(QStringLiteral("F12 : TERUG"));
    ShowEndBuyerLink(acEindGebruikers);

    pmVraag->addAction(QStringLiteral("NIEUWE VRAAG PLAATSEN"), acPlaatsVraag, &QAction::trigger);
    pmVraag->addAction(QStringLiteral("VRAAG VERWIJDEREN"), acDelete, &QAction::trigger);
    pmVraag->addAction(QStringLiteral("WIJZIG PRIJS"), acPriceEdit, &QAction::trigger);
    // Only a data row reacts, and only while the price edit is enabled; clicks on a header or
    // footer, or on an empty list, do nothing.
    connect(cxGridVraag, &DataGrid::doubleClicked, this, [this](const GridHit &hit) {
        if (hit.row.isData() && acPriceEdit->isEnabled())
            acPriceEdit->trigger();
    });
}

void TfrmViewVraag::bindData()
{
    // The model wraps the shared dataset, so a re-read of it shows directly in the grid.
    DataSource = new Db::DataSetModel(&demands(), this);
    linkGridToDataSet(cxGridVraag, DataSource);
}

void TfrmViewVraag::FormCreate()
{
    ShowStatusInCaption();
    setWindowTitle(QStringLiteral("VRAAG OVERZICHT"));
    // Demands are for those who may export; a subscriber neither sees the button nor
    // reaches the export through its key.
    const TUser *user = dmXBQClient->Session().LoggedInUser();
    // With no logged-in user the export stays visible; enableRowCommands changes only the enabled
    // state, never the visibility.
    if (user && user->UserLevel() == LevelSubscriber)
        acExcel->setVisible(false);
}

void TfrmViewVraag::showEvent(QShowEvent *event)
{
    TfrmStandard::showEvent(event);
    // Spontaneous show events come from the window system, for example a restore after minimizing,
    // so FormShow runs only for shows the program requests.
    if (!event->spontaneous())
        FormShow();
}

void TfrmViewVraag::FormShow()
{
    tmrRefresh->start();
    // AutoNew is set by OpenViewVraag before the window shows.
    if (AutoNew)
        tmrShow->start();
}

void TfrmViewVraag::SetVraagBusy(bool Value)
{
    // Only tmrRefreshTimer reads the flag; besides that, only the refresh command is disabled.
    m_busy = Value;
    acRefresh->setEnabled(!Value);
}

void TfrmViewVraag::enableRowCommands()
{
    // DataSetActive is the same test currentDemand starts with, so a command that is enabled can
    // find a demand.
    const bool rows = DataSetActive(&demands());
    for (Action *action : {acPrintPreview, acAfdrukken, acPriceEdit, acDelete, acExcel})
        action->setEnabled(rows);
}

void TfrmViewVraag::RefreshVraag()
{
    SetVraagBusy(true);
    RunQuiet([&] {
        Db::ClientDataSet &list = demands();
        // The id is taken before the close, because the close loses the current row.
        const std::optional<qint64> remembered = currentDemand();
        {
            // The grid does not follow the dataset between the close and the open; the scope guard
            // turns it back on even when the open throws.
            list.disableControls();
            const auto resume = qScopeGuard([&] { list.enableControls(); });
            list.close();
            list.open();
        }
        // When the remembered demand is gone, the list stays on whichever row the open left
        // current.
        if (remembered)
            list.locate(QStringLiteral("srqid"), {*remembered});
    });
    SetVraagBusy(false);
    // Runs after every re-read, so the row commands follow whether the new list has rows.
    enableRowCommands();
}

void TfrmViewVraag::tmrRefreshTimer()
{
    // A tick that arrives while a command runs is skipped, for example while the price box is
    // open.
    if (!m_busy)
        RefreshVraag();
}

void TfrmViewVraag::tmrShowTimer()
{
    // Stopped first, so the timer fires only once per show.
    tmrShow->stop();
    if (AutoNew)
        acPlaatsVraagExecute();
}

void TfrmViewVraag::acRefreshExecute()
{
    RefreshVraag();
}

void TfrmViewVraag::acPlaatsVraagExecute()
{
    // The busy flag covers the whole modal entry, so no timed re-read runs behind it; the list is
    // re-read only when OpenInsertVraag reports success.
    SetVraagBusy(true);
    RunQuiet([&] {
        if (OpenInsertVraag())
            RefreshVraag();
    });
    SetVraagBusy(false);
}

void TfrmViewVraag::acPriceEditExecute()
{
    SetVraagBusy(true);
    RunQuiet([&] {
        const std::optional<qint64> demand = currentDemand();
        if (!demand)
            return;
        // The box starts from the stored price of the current demand.
        double price = demands().fieldByName(kPrice).asFloat();
        // The price is decided on the demand as shown: a change by another session while the box
        // is open waits, and the save is refused as changed meanwhile.
        Db::ClientDataSet &list = demands();
        list.editAsRead();
        // Cancels the edit on every early return, including a cancelled box; after the post the
        // state is no longer Edit, so nothing is cancelled then.
        const auto endEdit = qScopeGuard([&] {
            if (list.state() == Db::DataSetState::Edit)
                list.cancel();
        });
        // The box accepts values from 0 to 100000 and writes the chosen value back into price.
        if (!OpenInputBoxFloat(QStringLiteral("NIEUWE BIEDPRIJS"), QStringLiteral("PRIJS"), false,
                               true, 0, 100000, price))
            return;
        // The demand asked about: the row in an edit stays current whatever arrives.
        if (list.state() != Db::DataSetState::Edit || currentDemand() != demand)
            return;
        list.fieldByName(kPrice).setFloat(price);
        list.post();
        // A warning appears only when the apply failed because the demand changed meanwhile; the
        // re-read follows in every case, so the grid shows the server's state.
        if (!dmXBQClient->ApplyUpdates(&list) && dmXBQClient->LastApplyChangedMeanwhile())
            ShowWarningMessage(QString(Rules::DemandChangedMeanwhile), false);
        RefreshVraag();
    });
    SetVraagBusy(false);
}

void TfrmViewVraag::acDeleteExecute()
{
    // The demand is fixed before the question and the timed re-read waits meanwhile, so the
    // demand that is deleted is the one the user saw selected.
    SetVraagBusy(true);
    RunQuiet([&] {
        const std::optional<qint64> demand = currentDemand();
        if (!demand)
            return;
        // The question is a yes/no box; declining leaves everything as it was.
        if (!ShowWarningMessage(QStringLiteral("GESELECTEERDE VRAAG VERWIJDEREN?"), true))
            return;
        Db::ClientDataSet &remove = dmXBQClient->spDeleteSupplyRequest();
        // The procedure is closed before its @ID parameter is set to the fixed demand.
        remove.close();
        remove.params().paramByName(u"@ID").setInteger(*demand);
        remove.execute();
        // The list is re-read before the confirmation, so the deleted demand is already gone
        // behind the message.
        RefreshVraag();
        ShowWarningMessage(QStringLiteral("VRAAG IS VERWIJDERD"), false);
    });
    SetVraagBusy(false);
}

void TfrmViewVraag::acEindGebruikersExecute()
{
    // The main window reads the demands again for a new end buyer.
    RunQuiet([&] { ChooseEndBuyer(); });
}

void TfrmViewVraag::acPrintPreviewExecute()
{
    // Prints a snapshot of the grid as shown, with its columns and footer; the direct print below
    // does the same.
    PrintReport::preview(cxGridVraag->snapshot(), dxLink, this);
}

void TfrmViewVraag::acAfdrukkenExecute()
{
    PrintReport::printDirect(cxGridVraag->snapshot(), dxLink, this);
}

void TfrmViewVraag::acExcelExecute()
{
    SetVraagBusy(true);
    // The busy flag keeps the timed re-read away while the save dialog is open.
    RunQuiet([&] { SaveGridAsXls(svDialog, cxGridVraag->snapshot()); });
    SetVraagBusy(false);
}

bool OpenViewVraag(bool AutoNew)
{
    // The setup runs before the window shows: AutoNew is in place for FormShow, and the first view
    // already holds the demands.
    return OpenModal<TfrmViewVraag>(QStringLiteral("OpenViewVraag"), OpenAs::Maximized,
                                    [AutoNew](TfrmViewVraag &window) {
                                        window.AutoNew = AutoNew;
                                        window.RefreshVraag();
                                    });
}
