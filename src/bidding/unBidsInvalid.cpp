/*
 * Builds and drives the overview of the user's bids. The constructor puts a panel with two radio
 * buttons above the grid, adds the end-buyer command and binds the grid to the data module's
 * user-bids dataset. RefreshUserBids reopens that stored procedure for the right user id. Each
 * radio button replaces the dataset's filter and the window's three titles through applyChoice.
 * Moving the focus moves the dataset's record and shows the red hint when the row has a reason,
 * and a double click shows that reason in a warning.
 */
#include "bidding/unBidsInvalid.h"

#include "bidding/bidmarkicons.h"
#include "common/openwindow.h"
#include "common/palette.h"
#include "common/unWarningMessage.h"
#include "data/runlogged.h"
#include "data/unDataSetRoutines.h"
#include "data/unSession.h"
#include "data/unclientdatamodule.h"
#include "lots/lotrows.h"
#include "platform/db/clientdataset.h"
#include "platform/ui/action.h"
#include "platform/ui/actionlist.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/gridcolumntable.h"
#include "platform/ui/panel.h"
#include "rules/bidstates.h"

#include <QBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace {

constexpr int kEitherOrMarkSize = 14; // pixels, as in the bids overview

// Not accepted means state 90 and up, which covers the states BidActiveText names, or state 4.
const QString kNotAcceptedFilter = QStringLiteral("(bidactive >= 90) or (bidactive = 4)");
const QString kNotAcceptedTitle = QStringLiteral("NIET GEACCEPTEERDE BIEDINGEN");
// Open means state 1 or 6.
const QString kOpenFilter = QStringLiteral("bidactive = 1 or bidactive = 6");
const QString kOpenTitle = QStringLiteral("ALLE OPENSTAANDE BIEDINGEN");

// Every step of the window goes through this one dataset of the data module, so the filter, the
// refresh and the focused row all act on the same shared object.
Db::ClientDataSet &userBids()
{
    return dmXBQClient->spGetUserBids();
}

} // namespace

// Text comes only from a cell that parses as an integer after trimming; an empty or non-numeric
// cell and every unlisted state give empty text. Example: " 91 " trims to 91 and gives "NIET
// VOLDOENDE FUSTEN GEVRAAGD".
QString BidActiveText(const QString &CellText)
{
    bool number = false;
    const int state = CellText.trimmed().toInt(&number);
    if (!number)
        return QString();
    switch (state) {
    case 90:
        return QStringLiteral("GEBODEN PRIJS WAS TE LAAG");
    case 91:
        return QStringLiteral("NIET VOLDOENDE FUSTEN GEVRAAGD");
    case 92:
        return QStringLiteral("NIET VOLDOENDE FUSTEN VOORRADIG");
    case 101:
        return QStringLiteral("AFGEVALLEN OF-OF BOD");
    case Rules::BidSwitchedOff:
        return QStringLiteral("UITGESCHAKELD DOOR VEILMEESTER");
    default:
        return QString();
    }
}

TfrmInvalidBids::TfrmInvalidBids(QWidget *parent)
    : TfrmStandardOverview(parent)
{
    // Controls come first because addCommands connects to the radio buttons and the grid that
    // buildControls creates.
    buildControls();
    addCommands();
    bindData();
}

void TfrmInvalidBids::buildControls()
{
    RzPanel2 = new Panel(RzPanel1);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    auto *choices = new QHBoxLayout(RzPanel2);
    choices->setContentsMargins(8, 4, 8, 4);
    auto *buttons = new QVBoxLayout;
    RzRadioButton3 = new QRadioButton(QStringLiteral("TOON ALLE OPENSTAANDE BIEDINGEN"), RzPanel2);
    RzRadioButton1 =
        new QRadioButton(QStringLiteral("TOON ALLE NIET GEACCEPTEERDE BIEDINGEN"), RzPanel2);
    // Checked from the start to match the choice ShowInvalidBids applies when it opens the window.
    RzRadioButton1->setChecked(true);
    buttons->addWidget(RzRadioButton3);
    buttons->addWidget(RzRadioButton1);
    choices->addLayout(buttons);
    choices->addStretch(1);
    lblReject = new QLabel(
        QStringLiteral("Een dubbel-klik op het bod toont u de reden van afkeur van de veilmeester"),
        RzPanel2);
    lblReject->setFont(Palette::arial(Palette::FieldPixels, true));
    lblReject->setStyleSheet(QStringLiteral("color: %1").arg(Palette::cssColor(Palette::Red)));
    // Hidden until the focused-row handler finds a row with a reason.
    lblReject->hide();
    choices->addWidget(lblReject);
    // Between the tool bar and the grid.
    auto *content = qobject_cast<QBoxLayout *>(RzPanel1->layout());
    // Inserting at the grid's index moves the grid one place down, so the panel sits directly
    // before it; this relies on RzPanel1's layout being a box layout that holds cxGrid.
    content->insertWidget(content->indexOf(cxGrid), RzPanel2);

    addGridColumns(cxGrid, {
                               {QStringLiteral("PARTIJ"), QStringLiteral("bidsupplyid"), 80},
                               {QStringLiteral("GEVRAAGD"), QStringLiteral("bidamount"), 100},
                               {QStringLiteral("MIN"), QStringLiteral("bidminamount"), 60},
                               {QStringLiteral("P/1000"), QStringLiteral("bidprice"), 90,
                                GridColumn::DisplayKind::Currency},
                               {QStringLiteral("OF"), QStringLiteral("bidifif"), 45},
                               {QStringLiteral("KWEKER"), QStringLiteral("Kweker"), 160},
                               {QStringLiteral("GROEP"), QStringLiteral("sexname"), 90},
                               {QStringLiteral("INDELING"), QStringLiteral("divisionname"), 90},
                               {QStringLiteral("CULTIVAR"), QStringLiteral("cultivarname"), 150},
                               {QStringLiteral("MAAT"), QStringLiteral("sizename"), 60},
                               {QStringLiteral("KLASSE"), QStringLiteral("conditionname"), 120},
                               {QStringLiteral("OPMERKING"), QStringLiteral("bidactive"), 260},
                               {QStringLiteral("ID"), QStringLiteral("bidid"), 50},
                               {QStringLiteral("BLIND"), QStringLiteral("splBlind"), 50},
                           });
    cxGrid->setColumnKeepWhole(cxGrid->columnByField(QStringLiteral("bidsupplyid")), true);
    // The id and blind columns stay in the grid for their data but are not shown.
    cxGrid->setColumnVisible(cxGrid->columnByField(QStringLiteral("bidid")), false);
    cxGrid->setColumnVisible(cxGrid->columnByField(QStringLiteral("splBlind")), false);
    cxGrid->setFitToWidth(true);
    cxGrid->setFooterVisible(true);
    // The footer sums the requested amounts in the whole-number format "0".
    cxGrid->setColumnSummary(cxGrid->columnByField(QStringLiteral("bidamount")),
                             {GridSummary::Kind::Sum, QStringLiteral("0")});
    // The either-or flag as the bids overview shows it: its mark, nothing for a plain bid.
    cxGrid->setColumnImages(cxGrid->columnByField(QStringLiteral("bidifif")),
                            {{QStringLiteral("true"), eitherOrIcon(kEitherOrMarkSize)}});
    // The state column shows the reason text instead of the number; the row argument is ignored.
    cxGrid->setColumnDisplayText(cxGrid->columnByField(QStringLiteral("bidactive")),
                                 [](int, const QString &text) { return BidActiveText(text); });
    HideBlindGrowers(cxGrid, {});
}

void TfrmInvalidBids::addCommands()
{
    // No key: F8 runs nothing in this window.
    acEindGebruikers = alKweker->addAction(QStringLiteral("SELECTEER EINDKOPER"));
    connect(acEindGebruikers, &QAction::triggered, this,
            QuietHandler(this, &TfrmInvalidBids::acEindGebruikersExecute));
    btnEndUser = ShowEndBuyerLink(acEindGebruikers);
    // RzRadioButton1Click already runs its work through RunQuiet, so it is connected as it is,
    // while RzRadioButton3Click does not and is wrapped here.
    connect(RzRadioButton1, &QRadioButton::clicked, this, &TfrmInvalidBids::RzRadioButton1Click);
    connect(RzRadioButton3, &QRadioButton::clicked, this,
            QuietHandler(this, &TfrmInvalidBids::RzRadioButton3Click));
    connect(cxGrid, &DataGrid::doubleClicked, this, [this](const GridHit &hit) {
        // Double clicks off the data rows do nothing.
        if (hit.row.isData())
            RunQuiet([this] { cxGridDBTableView1DblClick(); });
    });
    connect(cxGrid, &DataGrid::focusedRowChanged, this,
            [this](const GridRowRef &, const GridRowRef &current) {
                // The dataset follows the grid's focus; the handler reads the new row.
                if (current.isData() && userBids().recNo() != current.sourceRow)
                    RunQuiet([&] { userBids().setRecNo(current.sourceRow); });
                // Runs for every focus change, including one to a row that is not a data row.
                RunQuiet([this] { cxGridDBTableView1FocusedRecordChanged(); });
            });
}

void TfrmInvalidBids::bindData()
{
    // The first binding; RefreshUserBids binds again only when DataSource1 is still missing.
    ConnectDataSource(&userBids());
}

void TfrmInvalidBids::RefreshUserBids()
{
    // A failed load leaves the list empty or as it was, without a word.
    RunQuiet([this] {
        Db::ClientDataSet &bids = userBids();
        if (!DataSource1)
            ConnectDataSource(&bids);
        // Closed before the parameter is set so that the next open runs the procedure with the new
        // user id.
        bids.close();
        const TSession &session = dmXBQClient->Session();
        const int endBuyer = session.SelectedEndBuyer().UserID();
        const TUser *user = session.LoggedInUser();
        // Example: a commissionair with end buyer 17 gets 17; a commissionair whose end buyer id
        // is 0 gets the logged-in user's id; with no logged-in user the id is 0.
        const int userId = session.IsCommissionair() && endBuyer > 0 ? endBuyer
                           : user                                    ? user->UserID()
                                                                     : 0;
        bids.params().paramByName(u"@UserID").setInteger(userId);
        bids.open();
    });
}

void TfrmInvalidBids::applyChoice(const QString &Filter, const QString &Title)
{
    // Caption, window title and print title always carry the same text, so a printout names the
    // same choice as the screen.
    PNLTITLE->setCaption(Title);
    setWindowTitle(Title);
    dxComponentPrinter1Link1.title = Title;
    SetDataSetFilter(&userBids(), Filter, true);
}

void TfrmInvalidBids::RzRadioButton1Click()
{
    RunQuiet([this] { applyChoice(kNotAcceptedFilter, kNotAcceptedTitle); });
}

void TfrmInvalidBids::RzRadioButton3Click()
{
    // No RunQuiet here, since the connection in addCommands already wraps this handler.
    applyChoice(kOpenFilter, kOpenTitle);
}

QString TfrmInvalidBids::currentReason() const
{
    Db::ClientDataSet &bids = userBids();
    // With the dataset inactive there is no row to read, so the reason is empty.
    if (!DataSetActive(&bids))
        return QString();
    return bids.fieldByName(u"bidreason").asString().trimmed();
}

void TfrmInvalidBids::cxGridDBTableView1FocusedRecordChanged()
{
    // Without rows the hint keeps its last state.
    if (DataSetActive(&userBids()))
        lblReject->setVisible(!currentReason().isEmpty());
}

void TfrmInvalidBids::cxGridDBTableView1DblClick()
{
    const QString reason = currentReason();
    // A bid without a reason gives no message.
    if (!reason.isEmpty())
        ShowWarningMessage(reason, false);
}

void TfrmInvalidBids::acEindGebruikersExecute()
{
    // When the choice is cancelled the user line and the list stay as they were.
    if (!ChooseEndBuyer())
        return;
    // The user line is rewritten in capitals before the bids are reloaded for the newly chosen end
    // buyer.
    SetUserLine(lblUser->text().toUpper());
    RefreshUserBids();
}

bool ShowInvalidBids()
{
    // A failure is neither shown nor logged: the menu learns of it by the result.
    return OpenQuiet<TfrmInvalidBids>(OpenAs::Maximized, {}, [](TfrmInvalidBids &window) {
        // The bids are loaded before the choice is applied, so the filter acts on the reopened
        // dataset.
        window.RefreshUserBids();
        window.RzRadioButton1->setChecked(true);
        // setChecked does not emit clicked, so the handler is called directly to apply the filter
        // and the titles.
        window.RzRadioButton1Click();
    });
}
