/*
 * Shows the logged-in buyer's bids from tblBidsFilteredKoper in a grid and lets an unsent bid be
 * edited in the boxes beside it. ProgramState gates the work: creation and OpenViewBids set
 * StateInitiate, and FormShow sets StateNormal once the window is shown. Outside StateNormal the
 * focus handler and the percentage do nothing, and the focus handler and the painter are also idle
 * while Busy. On focus the dataset moves to the grid's row; a sent bid is locked, and an unsent
 * one goes into edit with its limits taken from the lot. Leaving through OpenViewBids cancels
 * changes that were not stored and drops the filter.
 */
#include "bidding/unViewBids.h"

#include "common/mainwindowlink.h"
#include "common/openwindow.h"
#include "common/palette.h"
#include "data/runlogged.h"
#include "data/unDataSetRoutines.h"
#include "data/unLocalLog.h"
#include "data/unSession.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/ui/action.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/datanumberedit.h"
#include "platform/ui/panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QShowEvent>
#include <QTreeView>

namespace {

const QString kEmballageLoose = QStringLiteral("9999"); // loose goods: no boxes

// "TfrmViewBids." and the routine: how the local log names a failure.
QString logName(const char *routine)
{
    return QStringLiteral("TfrmViewBids.") + QLatin1String(routine);
}

} // namespace

TfrmViewBids::TfrmViewBids(QWidget *parent)
    : TfrmStandard(parent)
{
    buildControls();
    addCommands();
    bindData();
    // The creation as the design orders it: the window's own status listener first, which the
    // base's next-match listener then replaces.
    try {
        // Locks the edit commands only while the grid has no data rows.
        DisableAll();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ShowStatusInCaption();
        RegisterNextMatchListener();
        RunQuiet([this] {
            SetProgramState(StateInitiate);
            setWindowTitle(QStringLiteral("BIEDINGEN OVERZICHT"));
            PNLTITLE->setCaption(windowTitle());
            const TUser *user = dmXBQClient->Session().LoggedInUser();
            // No logged-in user counts as level 0 and hides the export; only level 2 sees the
            // usrname column.
            const int level = user ? user->UserLevel() : 0;
            // A subscriber exports nothing: the key does what the hidden button would.
            acExcel->setVisible(level != 0);
            cxGridBids->setColumnVisible(cxGridBids->columnByField(QStringLiteral("usrname")),
                                         level == 2);
        });
        // The wait cursor is restored on both paths, with or without a failure.
        QApplication::restoreOverrideCursor();
    } catch (...) {
        LogCurrentFailure(logName("FormCreate"));
        QApplication::restoreOverrideCursor();
    }
}

TfrmViewBids::~TfrmViewBids() = default;

Db::ClientDataSet &TfrmViewBids::bids()
{
    return dmXBQClient->tblBidsFilteredKoper();
}

int TfrmViewBids::userId()
{
    const TUser *user = dmXBQClient->Session().LoggedInUser();
    // 0 when nobody is logged in.
    return user ? user->UserID() : 0;
}

bool TfrmViewBids::hasFocusedBid() const
{
    return DataSetActive(&bids()) && cxGridBids->focusedSourceRow() >= 0;
}

void TfrmViewBids::writeBidLog(int Action, int SupplyID, const QString &Description)
{
    const int user = userId();
    // The one user id fills both user arguments.
    dmXBQClient->WriteServerLog(2, Action, SupplyID, user, user, Description);
}

void TfrmViewBids::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show the program asks for runs FormShow; one coming from the window system does not
    // repeat it.
    if (!event->spontaneous())
        FormShow();
}

void TfrmViewBids::FormShow()
{
    // The base runs first and StateNormal comes last, so the handlers stay quiet until the window
    // is ready.
    TfrmStandard::FormShow();
    RunQuiet([this] {
        if (cxGridBids->isEnabled())
            cxGridBids->view()->setFocus();
        SetProgramState(StateNormal);
    });
}

void TfrmViewBids::SetProgramState(quint8 State)
{
    // Any other value is stored but not logged.
    ProgramState = State;
    switch (State) {
    case StateNormal:
        LocalLog(QStringLiteral("PROGRAM STATE = NORMAL"));
        break;
    case StateInitiate:
        LocalLog(QStringLiteral("PROGRAM STATE = INITIATE"));
        break;
    case StateSendToXbq:
        LocalLog(QStringLiteral("PROGRAM STATE = SEND TO XBQ"));
        break;
    default:
        break;
    }
}

void TfrmViewBids::cxGridBidsDBTableView1FocusedRecordChanged(const GridRowRef &Current)
{
    // Rows that are not data rows are ignored as well.
    if (Busy || ProgramState != StateNormal || !Current.isData())
        return;
    RunLogged(logName("cxGridBidsDBTableView1FocusedRecordChanged"), [&] {
        Db::ClientDataSet &dataSet = bids();
        // The dataset moves only when its row differs from the grid's.
        if (dataSet.recNo() != Current.sourceRow)
            dataSet.setRecNo(Current.sourceRow);
        UpdateBidPercentage();
        acVerhoog->setEnabled(true);
        const QString emballage = dataSet.fieldByName(u"splemballage").asString().trimmed();
        // Loose goods ("9999") also clear edInoudFust.
        if (emballage == kEmballageLoose) {
            lblGewenst->setText(QStringLiteral("GEWENST AANTAL"));
            edInoudFust->clear();
        } else {
            lblGewenst->setText(QStringLiteral("GEWENST AANTAL FUSTEN"));
        }
        const bool unsent = !dataSet.fieldByName(u"bidsendtoxbq").asBoolean();
        // An unsent bid goes into edit so the bound boxes write into the row; a sent one stays in
        // browse with all editing off.
        if (unsent)
            dataSet.edit();
        acActiefRegel->setEnabled(unsent);
        acVerwijder->setEnabled(unsent);
        rzGewenstAantal->setEnabled(unsent);
        rzMinimumAantal->setEnabled(unsent);
        // Amount from splminamount to splboxes, minimum from splminamount to the current amount:
        // boxes 20, lot minimum 4 and amount 10 give 4 to 20 and 4 to 10.
        rzGewenstAantal->setMaximum(dataSet.fieldByName(u"splboxes").asFloat());
        rzGewenstAantal->setMinimum(dataSet.fieldByName(u"splminamount").asFloat());
        rzMinimumAantal->setMinimum(dataSet.fieldByName(u"splminamount").asFloat());
        rzMinimumAantal->setMaximum(rzGewenstAantal->value());
        dbPrice->setEnabled(unsent);
        acSave->setEnabled(unsent);
        // The bid's units and total also where no bound box changed (the bid it opens on).
        rzGewenstAantalChange();
    });
}

void TfrmViewBids::cxGridBidsDBTableView1KeyDown(QKeyEvent *Event)
{
    // Return or Enter, when not busy, calls N51Click with 0; other keys pass.
    if (Busy || (Event->key() != Qt::Key_Return && Event->key() != Qt::Key_Enter))
        return;
    Event->accept();
    N51Click(0);
}

void TfrmViewBids::cxGridBidsDBTableView1CustomDrawCell(const GridCellInfo &Cell,
                                                        GridCellStyle &Style)
{
    if (Busy)
        return;
    RunLogged(logName("cxGridBidsDBTableView1CustomDrawCell"), [&] {
        const LotRowState row =
            ReadLotRow(*cxGridBids, Cell.sourceRow, {.isSelect = QStringLiteral("IsSelect")});
        // A Select row gets only the select style, with no cell styles added.
        if (row.isSelect.value_or(false)) {
            StyleSelectRow(Cell.selected, Style);
            return;
        }
        const QString field = cxGridBids->column(Cell.column).fieldName;
        // A positive either-or group marks its cell.
        if (field == QLatin1String("bidififGroup") &&
            cxGridBids->value(Cell.sourceRow, Cell.column).toLongLong() > 0)
            StyleEitherOrCell(Style);
        if (HasAuctionPrice(row) &&
            (field == QLatin1String("cultivarname") || field == QLatin1String("splsaleprice")))
            StyleAuctionPriceCell(Style);
    });
}

void TfrmViewBids::UpdateBidPercentage()
{
    if (ProgramState != StateNormal)
        return;
    try {
        // Unchecked shows dashes, written only when the text differs; an inactive dataset keeps
        // the old text.
        if (!cbBiedPercentage->isChecked()) {
            const QString dashes = QStringLiteral("BIED PRECENTAGE BINNEN BLOK = ---");
            if (lblBiedPercentage->text() != dashes)
                lblBiedPercentage->setText(dashes);
        } else if (DataSetActive(&bids())) {
            Db::ClientDataSet &dataSet = bids();
            int supply = 0, bidBoxes = 0, percentage = 0, original = 0;
            double average = 0, lastAverage = 0, highest = 0, lowest = 0;
            // Looked up by the current row's sex, division, cultivar, condition and size; a known
            // block with 37 shows "= 37%", an unknown one "= 0%".
            const bool known = dmXBQClient->GetBiedPercentage(
                dataSet.fieldByName(u"splsex").asString(),
                dataSet.fieldByName(u"spldivision").asString(),
                dataSet.fieldByName(u"splcultivar").asString(),
                dataSet.fieldByName(u"splcondition").asString(),
                dataSet.fieldByName(u"splsize").asString(), supply, bidBoxes, percentage, original,
                average, lastAverage, highest, lowest);
            lblBiedPercentage->setText(
                QStringLiteral("BIED PRECENTAGE BINNEN BLOK = %1%").arg(known ? percentage : 0));
        }
        lblBiedPercentage->show();
        cbBiedPercentage->show();
    } catch (...) {
        LogCurrentFailure(logName("cxGridBidsDBTableView1FocusedRecordChanged"));
        lblBiedPercentage->hide();
        cbBiedPercentage->hide();
    }
}

void TfrmViewBids::cbBiedPercentageClick()
{
    UpdateBidPercentage();
}

void TfrmViewBids::DisableAll()
{
    RunLogged(logName("DisableAll"), [this] {
        // With data rows present nothing is disabled.
        if (cxGridBids->dataRowCount() > 0)
            return;
        for (Action *command : {acActiefRegel, acVerwijder, acSave, acVerhoog})
            command->setEnabled(false);
        rzGewenstAantal->setEnabled(false);
        rzMinimumAantal->setEnabled(false);
        dbPrice->setEnabled(false);
    });
}

void TfrmViewBids::EnableListCommands()
{
    // The list commands follow only whether the bids dataset is active.
    const bool rows = DataSetActive(&bids());
    for (Action *command : {acAfdrukvoorbeeld, acAfdrukken, acExcel, acIfIfFilter})
        command->setEnabled(rows);
}

void TfrmViewBids::RefreshBids()
{
    cxGridBids->beginUpdate();
    RunLogged(logName("RefreshBids"), [] {
        Db::ClientDataSet &dataSet = bids();
        // Remembers the bid id, -1 when inactive, and returns to it after the refresh.
        const int bidId =
            DataSetActive(&dataSet) ? int(dataSet.fieldByName(u"bidid").asInteger()) : -1;
        RefreshDataSet(&dataSet);
        if (bidId >= 0)
            LocateKey(&dataSet, QStringLiteral("bidid"), bidId);
    });
    cxGridBids->endUpdate();
    // Run after endUpdate, so a failure in the refresh still updates the commands.
    RunLogged(logName("RefreshBids"), [this] { EnableListCommands(); });
}

bool OpenViewBids(int SupplyID)
{
    return OpenModal<TfrmViewBids>(
        QStringLiteral("OpenViewBids"), OpenAs::Maximized,
        [SupplyID](TfrmViewBids &window) {
            // Set before the reload, so focus changes while the bids load are ignored.
            window.SetProgramState(TfrmViewBids::StateInitiate);
            // The user's bids, and the changes of the bids he placed pushed to him.
            dmXBQClient->Session().Reload(Follower::Bids);
            Db::ClientDataSet &bids = dmXBQClient->tblBidsFilteredKoper();
            // A SupplyID of 0 or less, or one not found, starts at the first bid.
            if (SupplyID <= 0 || !LocateKey(&bids, QStringLiteral("splid"), SupplyID))
                bids.first();
            window.EnableListCommands();
        },
        [](TfrmViewBids &window) {
            Db::ClientDataSet &bids = dmXBQClient->tblBidsFilteredKoper();
            // What was typed but not stored stays out of the dataset, so no later apply sends
            // it and no reload waits for it.
            if (bids.isActive())
                bids.cancelUpdates();
            // The either-or filter does not outlive the window.
            bids.setFilter(QString());
            if (bids.isFiltered())
                bids.setFiltered(false);
            // BlindGrowers is emptied each time the window closes.
            window.BlindGrowers.clear();
        });
}
