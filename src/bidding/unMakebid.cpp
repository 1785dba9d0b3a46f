/*
 * Sets up the bid entry window and opens it. The constructor builds the controls, creates the
 * commands and their keys, and binds the lot grid, the three lot fields and the bid inputs to the
 * data module's filtered lot dataset, after which the caption follows the status. A show the
 * program causes runs FormShow to reset the information panels and focus the grid or the amount
 * field. OpenMakeBid sets the catalogue kind, the buyer buttons and the option boxes before
 * showing and reads the boxes back afterwards. Both OpenMakeBid and the destructor undo a
 * temporary end buyer.
 */
#include "bidding/unMakebid.h"

#include "common/loggedcommand.h"
#include "common/mainwindowlink.h"
#include "common/openwindow.h"
#include "data/runlogged.h"
#include "data/unDataSetRoutines.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/action.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/command.h"
#include "platform/ui/datafieldedit.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/elidedlabel.h"
#include "platform/ui/griddatasetlink.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeView>

// The bid entry as a whole: its creation, commands and data binding, its showing, its status
// listener and its open routine.

TfrmMakeBid::TfrmMakeBid(QWidget *parent)
    : TfrmStandard(parent)
{
    // The order matters: addCommands attaches actions to buttons that buildControls creates, and
    // bindData connects to the grid and the edits.
    buildControls();
    addCommands();
    bindData();
    // Replaces the base window's listener: from now on the caption follows the status.
    RunLogged(QStringLiteral("TfrmMakeBid.FormCreate Exception"),
              [this] { ShowStatusInCaption(); });
}

TfrmMakeBid::~TfrmMakeBid()
{
    // The children outlive this part of the window: nothing of theirs may reach its handlers.
    lblUser->removeEventFilter(this);
    edGewenstAantal->removeEventFilter(this);
    // disconnect(this) cuts every connection from each child to this window, lambdas included.
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
    // A temporary end buyer never outlives the window, whatever ended it.
    if (m_tempEndBuyerActive)
        RunQuiet([this] { RestoreOriginalBuyer(); });
}

void TfrmMakeBid::addCommands()
{
    // The base window's close command keeps its role but is labelled TERUG.
    acClose->setText(QStringLiteral("F12 : TERUG"));
    acPicture = addCommand(alKweker, nullptr,
                           {QStringLiteral("F10 : FOTO'S OPENEN"), {QKeySequence(Qt::Key_F10)}, {}},
                           QStringLiteral("TfrmMakeBid.acPictureExecute Exception"), this,
                           &TfrmMakeBid::acPictureExecute);
    btnViewImage = AddToolButton(acPicture);
    acPlaatsBod = addCommand(alKweker, nullptr,
                             {QStringLiteral("F1: OPSLAAN"), {QKeySequence(Qt::Key_F1)}, {}}, this,
                             &TfrmMakeBid::acPlaatsBodExecute);
    // Without a caption this command is reached only through Ctrl+R.
    acRestAantal =
        addCommand(alKweker, nullptr, {QString(), {QKeySequence(Qt::CTRL | Qt::Key_R)}, {}}, this,
                   QuietHandler(this, &TfrmMakeBid::acRestAantalExecute));
    acEindGebruikers =
        addCommand(alKweker, nullptr,
                   {QStringLiteral("F8 : SELECTEER EINDKOPER"), {QKeySequence(Qt::Key_F8)}, {}},
                   this, QuietHandler(this, &TfrmMakeBid::acEindGebruikersExecute));
    // The end-buyer buttons are created here for every user; OpenMakeBid shows them only to a
    // commissionair.
    btnEndUser = AddToolButton(acEindGebruikers);
    acBiedingenOverzicht =
        addCommand(alKweker, nullptr,
                   {QStringLiteral("F3 : BIEDINGEN OVERZICHT"), {QKeySequence(Qt::Key_F3)}, {}},
                   this, &TfrmMakeBid::acBiedingenOverzichtExecute);
    acLastPrice =
        addCommand(alKweker, nullptr, {QStringLiteral("OPVRAGEN LAATSTE BIEDPRIJS"), {}, {}}, this,
                   QuietHandler(this, &TfrmMakeBid::acLastPriceExecute));
    acTempEndUser = addCommand(
        alKweker, nullptr,
        {QStringLiteral("F11 : SELECTEER TIJDELIJKE EINDKOPER"), {QKeySequence(Qt::Key_F11)}, {}},
        this, QuietHandler(this, &TfrmMakeBid::acTempEndUserExecute));
    btnTempEndUser = AddToolButton(acTempEndUser);
    AddSilentKeys({QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_F6)});

    btnPlaatsBod->setAction(acPlaatsBod);
    btnBiedingenOverzicht->setAction(acBiedingenOverzicht);
    // The button, the grid's popup entry and the action itself all run the same handler.
    connect(btnLastPrice, &QPushButton::clicked, acLastPrice, &Action::execute);
    connect(popGrid->addAction(QStringLiteral("OPVRAGEN LAATSTE BIEDPRIJS")), &QAction::triggered,
            acLastPrice, &Action::execute);
    popGrid->addSeparator();
    connect(popGrid->addAction(QStringLiteral("FOTO'S OPENEN")), &QAction::triggered, acPicture,
            &Action::execute);
}

void TfrmMakeBid::bindData()
{
    // The model is a child of the window; the lot dataset belongs to the data module.
    m_model = new Db::DataSetModel(&lots(), this);
    linkGridToDataSet(cxGridSupply, m_model);
    // After the link, so that the dataset stands on the newly focused lot when this runs.
    connect(cxGridSupply, &DataGrid::focusedRowChanged, this,
            &TfrmMakeBid::cxGridSupplyDBTableView1FocusedRecordChanged);
    // New rows under the same grid row may hold another lot.
    connect(cxGridSupply, &DataGrid::rowsRebuilt, this, [this] {
        if (focusedLotID() != m_handledLotID)
            cxGridSupplyDBTableView1FocusedRecordChanged();
    });
    connect(cxGridSupply, &DataGrid::keyPressed, this,
            &TfrmMakeBid::cxGridSupplyDBTableView1KeyDown);
    connect(cxGridSupply, &DataGrid::doubleClicked, this,
            &TfrmMakeBid::cxGridSupplyDBTableView1DblClick);
    connect(cxGridSupply, &DataGrid::cellClicked, this,
            &TfrmMakeBid::cxGridSupplyDBTableView1CellClick);
    connect(cxGridSupply, &DataGrid::mouseMoved, this, &TfrmMakeBid::cxGridSupplyMouseMove);
    connect(cxGridSupply, &DataGrid::focusEntered, this, &TfrmMakeBid::cxGridSupplyEnter);
    connect(cxGridSupply, &DataGrid::focusLeft, this, &TfrmMakeBid::cxGridSupplyExit);

    // All three lot fields share one display format.
    const QString boxes = QStringLiteral(",0;(,0)");
    edMaxFust->bind(&lots(), QStringLiteral("splboxes"), boxes);
    edMinFustAantal->bind(&lots(), QStringLiteral("splminamount"), boxes);
    edFustInhoud->bind(&lots(), QStringLiteral("splboxcontent"), boxes);

    connect(edGewenstAantal, &QLineEdit::textChanged, this,
            QuietHandler(this, &TfrmMakeBid::edGewenstAantalChange));
    // The filter lets eventFilter pass the field's focus loss on to edGewenstAantalExit.
    edGewenstAantal->installEventFilter(this);
    // Connected directly, unlike the amount field whose change handler is wrapped in QuietHandler.
    connect(edPrijs, &QLineEdit::textChanged, this, &TfrmMakeBid::edPrijsChange);
    connect(btnPrice, &QPushButton::clicked, this, &TfrmMakeBid::btnPriceClick);
    // toggled, not clicked: a state set by the program acts as a click too.
    connect(cbKWL, &QCheckBox::toggled, this, &TfrmMakeBid::cbKWLClick);
    connect(cbBiedPercentage, &QCheckBox::toggled, this, &TfrmMakeBid::cbBiedPercentageClick);
    connect(cbGevraagd, &QCheckBox::toggled, this, &TfrmMakeBid::cbGevraagdClick);
    connect(cbBidINfo, &QCheckBox::toggled, this, &TfrmMakeBid::cbBidINfoClick);
}

void TfrmMakeBid::showEvent(QShowEvent *event)
{
    TfrmStandard::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; only a show the program causes resets the panels.
    if (!event->spontaneous())
        RunQuiet([this] { FormShow(); });
}

void TfrmMakeBid::FormShow()
{
    m_percentageShown = false;
    UpdateBidInfoLabels(true);
    setBlockLabelColour();
    FocusQuantumGrid(cxGridSupply, nullptr, false, true);
    // The amount field takes the focus only when there are lots and it is enabled; otherwise the
    // focus stays where FocusQuantumGrid put it.
    if (!lots().isEmpty() && edGewenstAantal->isEnabled()) {
        edGewenstAantal->setFocus();
        edGewenstAantal->selectAll();
    }
}

bool TfrmMakeBid::eventFilter(QObject *watched, QEvent *event)
{
    // A left-button release on the user line acts as F8 and is consumed, so the label itself does
    // not receive it.
    if (watched == lblUser && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        RunQuiet([this] { acEindGebruikersExecute(); });
        return true;
    }
    // The focus loss is not consumed; it goes on to the base filter so the field still handles it.
    if (watched == edGewenstAantal && event->type() == QEvent::FocusOut)
        edGewenstAantalExit();
    return TfrmStandard::eventFilter(watched, event);
}

Db::ClientDataSet &TfrmMakeBid::lots() const
{
    return dmXBQClient->tblSupplyFilteredKoper();
}

bool TfrmMakeBid::lotsActive() const
{
    return DataSetActive(&lots());
}

int TfrmMakeBid::focusedLotID() const
{
    // -1 both when the dataset is inactive and when the current row has no splid.
    if (!lotsActive())
        return -1;
    const Db::Field id = lots().fieldByName(u"splid");
    return id.isNull() ? -1 : int(id.asInteger());
}

int TfrmMakeBid::loggedInUserID() const
{
    const TUser *user = dmXBQClient->Session().LoggedInUser();
    // 0 when nobody is logged in.
    return user ? user->UserID() : 0;
}

int TfrmMakeBid::buyerID() const
{
    const TSession &session = dmXBQClient->Session();
    // A commissionair always bids for the selected end buyer, never under his own logged-in id.
    return session.IsCommissionair() ? session.SelectedEndBuyer().UserID() : loggedInUserID();
}

void TfrmMakeBid::refreshGrid()
{
    cxGridSupply->update();
    // Both the grid widget and its view's viewport are repainted, so the cells are drawn again
    // too.
    cxGridSupply->view()->viewport()->update();
}

void TfrmMakeBid::reattachGrid()
{
    // Detaching and reattaching the model makes the grid rebuild all its rows from the model.
    cxGridSupply->setModel(nullptr);
    cxGridSupply->setModel(m_model);
}

void TfrmMakeBid::showUserLineInCapitals()
{
    // The line is first filled from the session, then rewritten in capitals.
    SetUserLineFromSession();
    SetUserLine(lblUser->text().toUpper());
}

bool OpenMakeBid(int CatalogueKind, bool &ShowQuality, bool &ShowBidPercentage, bool &ShowRequested)
{
    // Copies, so the caller's flags change only when the window was actually shown.
    bool quality = ShowQuality;
    bool percentage = ShowBidPercentage;
    bool requested = ShowRequested;
    const bool shown = OpenModal<TfrmMakeBid>(
        QStringLiteral("OpenMakeBid Exception"), OpenAs::Maximized,
        [&](TfrmMakeBid &window) {
            // The catalogue kind and the buyer buttons are set before InitMakeBid, and the option
            // boxes after it.
            window.SetCatalogueKind(CatalogueKind);
            const bool commissionair = dmXBQClient->Session().IsCommissionair();
            window.btnEndUser->setVisible(commissionair);
            window.btnTempEndUser->setVisible(commissionair);
            window.InitMakeBid();
            // Setting a box emits toggled, so its handler runs as if the user had clicked it.
            window.cbKWL->setChecked(quality);
            window.cbBiedPercentage->setChecked(percentage);
            window.cbGevraagd->setChecked(requested);
        },
        [&](TfrmMakeBid &window) {
            // Read back before the temporary end buyer is undone.
            quality = window.cbKWL->isChecked();
            percentage = window.cbBiedPercentage->isChecked();
            requested = window.cbGevraagd->isChecked();
            // Undone here so the original buyer is back when OpenMakeBid returns; the destructor
            // covers the other ways the window ends.
            if (window.TempEndBuyerActive())
                window.RestoreOriginalBuyer();
        });
    // Example: a user who ticked KWL in the window gets ShowQuality true; after a failure all
    // three flags keep their values.
    if (shown) {
        ShowQuality = quality;
        ShowBidPercentage = percentage;
        ShowRequested = requested;
    }
    return shown;
}
