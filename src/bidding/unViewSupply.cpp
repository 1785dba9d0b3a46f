/*
 * Builds the maximized, modal catalogue window: a grid of lots on the shared filtered supply
 * dataset, a toolbar, a lower panel with filter options, a legend and action buttons, and a popup
 * menu for the grid. The constructor first builds the controls and commands, then binds the data
 * and runs FormCreate inside one grid update, so the rows are laid out only once. Clicking a
 * filter option rebuilds the dataset filter and the shown sale date. LoadBidMarks records which
 * lots carry the user's own bids so that the cell styling can mark them. The grid layout is saved
 * whenever a column is resized or moved, and again when the window closes.
 */
#include "bidding/unViewSupply.h"

#include "common/formstyle.h"
#include "common/mainwindowlink.h"
#include "common/openwindow.h"
#include "common/palette.h"
#include "data/runlogged.h"
#include "data/supplyrowrefresh.h"
#include "data/unDataSetRoutines.h"
#include "data/unLocalLog.h"
#include "data/unSession.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/db/datasetmodel.h"
#include "platform/sys/appfolder.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/balloonhint.h"
#include "platform/ui/command.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/datefield.h"
#include "platform/ui/gridcolumntable.h"
#include "platform/ui/griddatasetlink.h"
#include "platform/ui/panel.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The fixed height of the lower panel. The filter options, the legend and the buttons of the
// selected lot all have to fit inside it.
constexpr int BottomHeight = 130; // pixels of the lower panel

// The wait cursor while the window works, restored however the work ends.
class WaitCursor
{
public:
    // Qt keeps override cursors on a stack. FormCreate holds one wait cursor while
    // ApplySupplyFilter pushes a second, and each destructor pops its own.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Copying is forbidden so that each push is popped exactly once.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

int userLevel()
{
    const TUser *user = dmXBQClient->Session().LoggedInUser();
    // With no logged-in user the level is 0. That hides the Excel command and the end-user button.
    return user ? user->UserLevel() : 0;
}

Panel *bottomPart(QWidget *parent, const QString &caption)
{
    auto *part = new Panel(parent);
    part->setColor(Palette::color(Palette::LightBlue));
    part->setCaption(caption);
    // The caption sits at the top. The layouts placed inside these panels use a top margin of 18
    // or 20 to keep clear of it.
    part->setCaptionAlignment(Qt::AlignTop | Qt::AlignHCenter);
    part->setFont(Palette::arial(Palette::FieldPixels, true));
    part->setBorderSides(Panel::AllSides);
    part->setPadding(4);
    return part;
}

} // namespace

TfrmViewSupply::TfrmViewSupply(QWidget *parent)
    : TfrmStandard(parent)
    , m_hints({}, true)
{
    buildControls();
    addCommands();
    // Binding, layout file, column handlers and filter each change the grid: it lays its rows
    // out once, at the end.
    cxGridSupplyDBTableView1->beginUpdate();
    // The guard ends the grid update even when bindData or FormCreate throws, so the grid is never
    // left frozen.
    const auto release = qScopeGuard([this] { cxGridSupplyDBTableView1->endUpdate(); });
    bindData();
    FormCreate();
}

TfrmViewSupply::~TfrmViewSupply()
{
    // The window is unregistered from the main window's callbacks only when a main window still
    // exists. Without this, the main window could later call a destroyed window.
    if (MainWindowLink *main = MainWindowLink::Instance()) {
        main->ClearStatusListener(this);
        main->ClearMatchInfoHandler(this);
    }
}

void TfrmViewSupply::buildControls()
{
    buildToolBar();
    buildGrid();
    buildBottom();
    buildPopup();
    // The hint is cancelled as soon as the mouse enters one of the lower panels (see eventFilter).
    JvBalloonHint1 = new BalloonHint(this);
    JvBalloonHint1->setCloseButton(true);
    JvBalloonHint1->setRollIn(true);
}

// Dialog refers to the caller's member pointer, which is filled on the first call and reused after
// that. Name and Use therefore count only the first time.
QFileDialog *TfrmViewSupply::fileDialog(QFileDialog *&Dialog, const char *Name, FileUse Use)
{
    if (Dialog)
        return Dialog;
    // Ours rather than the desktop's, so that they look the same everywhere.
    Dialog = new QFileDialog(this);
    Dialog->setObjectName(QString::fromLatin1(Name));
    const bool open = Use == FileUse::Open;
    Dialog->setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    Dialog->setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    Dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    return Dialog;
}

void TfrmViewSupply::buildToolBar()
{
    lblVerkoopdatum = new QLabel(QStringLiteral("VERKOOPDATUM"), RzToolbar1);
    lblVerkoopdatum->setFont(Palette::arial(Palette::FieldPixels, true));
    RzToolbar1->insertWidget(0, lblVerkoopdatum);
    dtVerkoopdatum = new DateField(RzToolbar1);
    // The date field only shows the sale date of the chosen catalogue, and ApplySupplyFilter sets
    // it. It is never edited.
    dtVerkoopdatum->setEnabled(false);
    dtVerkoopdatum->setFont(Palette::arial(Palette::FieldPixels, true));
    RzToolbar1->insertWidget(1, dtVerkoopdatum);
    // Both menus are still empty here. addCommands fills the print menu and links the layout menu
    // to its button.
    pmPrint = new QMenu(this);
    pmLayout = new QMenu(this);
}

void TfrmViewSupply::buildGrid()
{
    cxGridSupplyDBTableView1 = new DataGrid(RzPanel1);
    cxGridSupplyDBTableView1->setObjectName(QStringLiteral("cxGridSupplyDBTableView1"));
    DataGrid *grid = cxGridSupplyDBTableView1;
    StyleGrid(grid, GridLook::Blue);
    grid->setFooterVisible(true);

    using Kind = GridColumn::DisplayKind;
    // Builds a column entry that starts hidden, given its caption, field name and width.
    const auto hidden = [](const char *caption, const char *field, int width) {
        return GridColumnLine{.caption = QString::fromLatin1(caption),
                              .fieldName = QString::fromLatin1(field),
                              .width = width,
                              .visible = false};
    };
    // The columns appear in the order listed. AANTAL is the only column with a summary: a sum in
    // the footer, shown in the format "0".
    addGridColumns(grid, {
                             {QStringLiteral("PARTIJ"), QStringLiteral("splid"), 55},
                             {QStringLiteral("CULTIVAR"), QStringLiteral("cultivarname"), 130},
                             {QStringLiteral("GROEP"), QStringLiteral("sexname"), 70},
                             {QStringLiteral("INDELING"), QStringLiteral("divisionname"), 70},
                             {QStringLiteral("MAAT"), QStringLiteral("sizename"), 50},
                             {QStringLiteral("KLASSE"), QStringLiteral("conditionname"), 70},
                             {QStringLiteral("CND"), QStringLiteral("splquality"), 40},
                             {QStringLiteral("FUST"), QStringLiteral("emballagename"), 60},
                             {.caption = QStringLiteral("AANTAL"),
                              .fieldName = QStringLiteral("splboxes"),
                              .width = 50,
                              .summary = {GridSummary::Kind::Sum, QStringLiteral("0")}},
                             {QStringLiteral("INH"), QStringLiteral("splboxcontent"), 40},
                             {QStringLiteral("REST"), QStringLiteral("splRest"), 40},
                             {QStringLiteral("TOTAAL"), QStringLiteral("spltotalamount"), 55},
                             {.caption = QStringLiteral("PRIJS"),
                              .fieldName = QStringLiteral("splsaleprice"),
                              .width = 55,
                              .groupable = false},
                             {QStringLiteral("HAL"), QStringLiteral("splhalllocation"), 45},
                             {QStringLiteral("LOC"), QStringLiteral("locationname"), 60},
                             {QStringLiteral("KWEKER"), QStringLiteral("Kweker"), 110},
                             {QStringLiteral("OPMERKING"), QStringLiteral("splremark"), 120},
                             {QStringLiteral("KK"), QStringLiteral("HandHeldRemark"), 60},
                             {.fieldName = QStringLiteral("FotoGrootte"),
                              .width = 22,
                              .kind = Kind::Image,
                              .filterable = false,
                              .groupable = false},
                             // Hidden until a layout file shows them.
                             {.caption = QStringLiteral("KWEKER"),
                              .fieldName = QStringLiteral("Kweker"),
                              .width = 110,
                              .visible = false,
                              .name = QStringLiteral("Kweker_2")},
                             hidden("BI", "Betrouwbaarheid", 40),
                             hidden("MATCH", "splcatalognumber", 50),
                             hidden("DATUM", "splselldate", 75),
                             hidden("MINIMUM", "splminamount", 55),
                         });
    grid->setColumnKeepWhole(grid->columnByField(QStringLiteral("splid")), true);
    // This assumes RzPanel1 already has a vertical layout. A stretch of 1 gives the grid all spare
    // height, because the lower panel has a fixed height.
    static_cast<QVBoxLayout *>(RzPanel1->layout())->addWidget(grid, 1);
}

void TfrmViewSupply::buildBottom()
{
    pnlBottom = new Panel(RzPanel1);
    pnlBottom->setFixedHeight(BottomHeight);
    pnlBottom->setColor(Palette::color(Palette::LightBlue));
    auto *row = new QHBoxLayout(pnlBottom);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(4);

    pnlFilter = bottomPart(pnlBottom, QStringLiteral("AANVOER FILTER"));
    auto *filters = new QVBoxLayout(pnlFilter);
    filters->setContentsMargins(8, 20, 8, 4);
    // A QButtonGroup is exclusive by default, so exactly one filter option is checked once
    // FormCreate has checked the first.
    grpFilter = new QButtonGroup(this);
    const auto option = [&](const char *caption) {
        auto *button = new QRadioButton(QString::fromLatin1(caption), pnlFilter);
        button->setFont(Palette::arial(Palette::FieldPixels, true));
        // The options never take focus, so the keyboard stays on the grid.
        button->setFocusPolicy(Qt::NoFocus);
        grpFilter->addButton(button);
        filters->addWidget(button);
        return button;
    };
    rzrbFilterActieveCataloog = option("Alle aanvoer voor actieve catalogus");
    rzrbFilterVolgendeCatalogus = option("Alle aanvoer voor volgende catalogus");
    rzrbFilterOverlijst = option("Overlijst");
    rzrbFilterBoden = option("Enkel aanvoer met eigen boden");
    // This option is hidden, but Choice still maps it to OwnBids if it is ever checked.
    rzrbFilterBoden->hide();
    filters->addStretch(1);
    // Only clicks by the user call this. Checking an option from code, as FormCreate does, needs
    // an explicit ApplySupplyFilter.
    connect(grpFilter, &QButtonGroup::buttonClicked, this, [this] { ApplySupplyFilter(); });
    // The filter, legend and selected-lot panels share the width in the ratio 3 : 2 : 4.
    row->addWidget(pnlFilter, 3);

    pnlLegend = bottomPart(pnlBottom, QString());
    auto *legend = new QVBoxLayout(pnlLegend);
    legend->setContentsMargins(2, 2, 2, 2);
    lgLegend = new LotLegend(CatalogueLegend(), pnlLegend);
    legend->addWidget(lgLegend);
    row->addWidget(pnlLegend, 2);

    pnlSelected = bottomPart(pnlBottom, QStringLiteral("GESELECTEERDE AANVOER"));
    row->addWidget(pnlSelected, 4);

    // The window watches these panels so that moving the mouse onto them closes an open balloon
    // hint.
    for (Panel *part : {pnlBottom, pnlFilter, pnlLegend, pnlSelected})
        part->installEventFilter(this);
    RzPanel1->layout()->addWidget(pnlBottom);
}

void TfrmViewSupply::buildPopup()
{
    puSupply = new QMenu(this);
    miPlaatsBod = puSupply->addAction(QStringLiteral("PLAATS BOD"));
    miToonFoto = puSupply->addAction(QStringLiteral("TOON FOTO"));
    puSupply->addSeparator();
    miTotaalGevraagd = puSupply->addAction(QStringLiteral("TOTAAL GEVRAAGD :"));
    miGemiddeldeBiedprijs = puSupply->addAction(QStringLiteral("GEMIDDELDE BIEDPRIJS :"));
    puSupply->addSeparator();
    miBiedingenOverzicht = puSupply->addAction(QStringLiteral("BIEDINGEN OVERZICHT"));
    puSupply->addSeparator();
    miInklappen = puSupply->addAction(QStringLiteral("OVERZICHT INKLAPPEN"));
    miUitklappen = puSupply->addAction(QStringLiteral("OVERZICHT UITKLAPPEN"));
    cxGridSupplyDBTableView1->setPopupMenu(puSupply);
    // puSupplyPopup runs each time just before the menu appears, so the menu matches the lot under
    // the cursor.
    connect(puSupply, &QMenu::aboutToShow, this,
            LoggedHandler(QStringLiteral("TfrmViewSupply.puSupplyPopup"), this,
                          &TfrmViewSupply::puSupplyPopup));
    connect(miPlaatsBod, &QAction::triggered, this,
            LoggedHandler(QStringLiteral("TfrmViewSupply.acPlaatsBodExecute"), this,
                          &TfrmViewSupply::acPlaatsBodExecute));
    // This goes through the F10 action, so the menu and the key share one handler.
    connect(miToonFoto, &QAction::triggered, this, [this] { acFoto->execute(); });
    connect(miBiedingenOverzicht, &QAction::triggered, this,
            LoggedHandler(QStringLiteral("TfrmViewSupply.acBiedingenOverzichtExecute"), this,
                          &TfrmViewSupply::acBiedingenOverzichtExecute));
    connect(miInklappen, &QAction::triggered, cxGridSupplyDBTableView1, &DataGrid::collapseAll);
    connect(miUitklappen, &QAction::triggered, cxGridSupplyDBTableView1, &DataGrid::expandAll);
}

void TfrmViewSupply::addCommands()
{
    // Every command goes into alKweker with a caption and its shortcut keys.
    const auto command = [this](const char *caption, QList<QKeySequence> keys, auto handler) {
        return addCommand(alKweker, nullptr, {QString::fromUtf8(caption), std::move(keys), {}},
                          this, handler);
    };
    // Kept in a variable because both the F1 command and a double-click on the grid use it.
    const auto placeBid = LoggedHandler(QStringLiteral("TfrmViewSupply.acPlaatsBodExecute"), this,
                                        &TfrmViewSupply::acPlaatsBodExecute);
    acPlaatsBod = command("PLAATS NIEUW BOD (F1)", {Qt::Key_F1}, placeBid);
    acVraagPlaatsen =
        command("VRAAG PLAATSEN (F3)", {Qt::Key_F3}, &TfrmViewSupply::acVraagPlaatsenExecute);
    acBiedingenOverzicht =
        command("BIEDINGEN OVERZICHT (F4)", {Qt::Key_F4},
                LoggedHandler(QStringLiteral("TfrmViewSupply.acBiedingenOverzichtExecute"), this,
                              &TfrmViewSupply::acBiedingenOverzichtExecute));
    acPartijZoeken = command("ZOEKEN OP PARTIJNUMMER (F5)", {Qt::Key_F5},
                             LoggedHandler(QStringLiteral("TfrmViewSupply.acPartijZoekenExecute"),
                                           this, &TfrmViewSupply::acPartijZoekenExecute));
    acPrint = command("F6 : AFDRUKKEN", {Qt::Key_F6},
                      QuietHandler(this, &TfrmViewSupply::acPrintExecute));
    acAfdrukvoorbeeld = command("F5 : VOORBEELD", {},
                                QuietHandler(this, &TfrmViewSupply::acAfdrukvoorbeeldExecute));
    acIndeling = command("F7 : INDELING", {Qt::Key_F7},
                         LoggedHandler(QStringLiteral("TfrmViewSupply.acIndelingExecute"), this,
                                       &TfrmViewSupply::acIndelingExecute));
    acSaveIndeling = command("INDELING", {},
                             LoggedHandler(QStringLiteral("TfrmViewSupply.acSaveIndelingExecute"),
                                           this, &TfrmViewSupply::acSaveIndelingExecute));
    acEindGebruiker = command("SELECTEER EINDGEBRUIKER (F8)", {Qt::Key_F8},
                              LoggedHandler(QStringLiteral("TfrmViewSupply.acEindGebruikerExecute"),
                                            this, &TfrmViewSupply::acEindGebruikerExecute));
    acExcel = command("F9 : EXCEL", {Qt::Key_F9},
                      LoggedHandler(QStringLiteral("TfrmViewSupply.acExcelExecute"), this,
                                    &TfrmViewSupply::acExcelExecute));
    acFoto = command("F10 : FOTO", {Qt::Key_F10},
                     LoggedHandler(QStringLiteral("TfrmViewSupply.acFotoExecute"), this,
                                   &TfrmViewSupply::acFotoExecute));
    acPrijsVorming = command("F11 : PRIJSVORMING", {Qt::Key_F11},
                             LoggedHandler(QStringLiteral("TfrmViewSupply.acPrijsVormingExecute"),
                                           this, &TfrmViewSupply::acPrijsVormingExecute));
    acClose->setText(QStringLiteral("F12 : TERUG"));

    pmPrint->addAction(acAfdrukvoorbeeld);
    pmPrint->addAction(acPrint);
    // The print button is placed just before the close button, and its drop-down holds preview and
    // print.
    btnPrint = RzToolbar1->insertButton(RzToolbar1->indexOf(btnClose), nullptr);
    btnPrint->setOwnCaption(QStringLiteral("PRINT"));
    btnPrint->setDropDownMenu(pmPrint);
    btnIndeling = AddToolButton(acIndeling);
    btnIndeling->setDropDownMenu(pmLayout);
    // The layout menu is rebuilt from the application folder each time it opens, so new layout
    // files show up without a restart.
    connect(pmLayout, &QMenu::aboutToShow, this,
            [this] { FillLayoutMenu(Sys::applicationFolder()); });
    btnSaveIndeling = AddToolButton(acSaveIndeling);
    btnExcel = AddToolButton(acExcel);
    btnFoto = AddToolButton(acFoto);
    btnPrijsVorming = AddToolButton(acPrijsVorming);

    // The top margin of 18 keeps the buttons below the caption of the selected-lot panel.
    auto *buttons = new QVBoxLayout(pnlSelected);
    buttons->setContentsMargins(8, 18, 8, 4);
    buttons->setSpacing(0);
    const auto button = [&](Action *action, const char *caption) {
        auto *b = new ActionButton(action, pnlSelected);
        b->setOwnCaption(QString::fromUtf8(caption));
        b->setFont(Palette::arial(Palette::FieldPixels, true));
        buttons->addWidget(b);
        return b;
    };
    btnPlaatsBod = button(acPlaatsBod, "  F1: PLAATS NIEUW BOD");
    btnVraagPlaatsen = button(acVraagPlaatsen, "  F3: VRAAG PLAATSEN");
    btnVraagPlaatsen->setToolTip(
        QStringLiteral("Kies een product, soort en maat om vraag te kunnen plaatsen"));
    btnBiedingenOverzicht = button(acBiedingenOverzicht, "  F4: BIEDINGEN OVERZICHT");
    btnPartijZoeken = button(acPartijZoeken, "  F5: ZOEKEN OP PARTIJNUMMER");
    btnEindGebruiker = button(acEindGebruiker, "  F8 : SELECTEER EINDGEBRUIKER");
    buttons->addStretch(1);
    // A second control for choosing the end user, tied to the same F8 action as the button above.
    btnEndUser2 = ShowEndBuyerLink(acEindGebruiker);

    connect(cxGridSupplyDBTableView1, &DataGrid::keyPressed, this,
            &TfrmViewSupply::cxGridSupplyDBTableView1KeyDown);
    connect(cxGridSupplyDBTableView1, &DataGrid::doubleClicked, this, placeBid);
}

void TfrmViewSupply::bindData()
{
    // The model wraps the shared filtered supply dataset. The window owns the model and keeps it,
    // so unbindGrid and rebindGrid can detach it and put it back.
    m_model = new Db::DataSetModel(&dmXBQClient->tblSupplyFilteredKoper(), this);
    DataGrid *grid = cxGridSupplyDBTableView1;
    grid->setModel(m_model);
    linkGridToDataSet(grid, m_model);
    grid->setCellStyleHandler([this](const GridCellInfo &cell, GridCellStyle &style) {
        cxGridSupplyDBTableView1CustomDrawCell(cell, style);
    });
    // The focused-record handler runs both when the focus moves and after the rows are rebuilt,
    // since a refilter can change the focused lot without a move.
    connect(grid, &DataGrid::focusedRowChanged, this,
            &TfrmViewSupply::cxGridSupplyDBTableView1FocusedRecordChanged);
    connect(grid, &DataGrid::rowsRebuilt, this,
            &TfrmViewSupply::cxGridSupplyDBTableView1FocusedRecordChanged);
    connect(grid, &DataGrid::mouseMoved, this, &TfrmViewSupply::cxGridSupplyDBTableView1MouseMove);
    // An empty name saves to the default layout, so every column resize or move is stored at once.
    connect(grid, &DataGrid::columnResized, this, [this] { SaveGridLayout(QString()); });
    connect(grid, &DataGrid::columnMoved, this, [this] { SaveGridLayout(QString()); });
    bindColumns();
}

void TfrmViewSupply::FormCreate()
{
    // Registered here and removed in the destructor. A failure to register is swallowed by
    // RunQuiet.
    if (MainWindowLink *main = MainWindowLink::Instance())
        RunQuiet([&] {
            main->SetMatchInfoHandler(this, QuietHandler(this, &TfrmViewSupply::MatchInfoChanged));
        });
    RunLogged(QStringLiteral("TfrmViewSupply.FormCreate"), [this] {
        const WaitCursor wait;
        setWindowTitle(QStringLiteral("CATALOGUS"));
        PNLTITLE->setCaption(QStringLiteral("CATALOGUS"));
        // The saved layout is loaded before the first filter, so the rows are built once with the
        // user's columns.
        LoadGridLayout(QString());
        rzrbFilterActieveCataloog->setChecked(true);
        ApplySupplyFilter();
        // Excel export is offered only to a logged-in user whose level is not 0.
        acExcel->setVisible(userLevel() != 0);
    });
}

CatalogueChoice TfrmViewSupply::Choice() const
{
    // The options are checked in a fixed order. When none of the other three is checked, the
    // result is the active catalogue.
    if (rzrbFilterVolgendeCatalogus->isChecked())
        return CatalogueChoice::NextCatalogue;
    if (rzrbFilterOverlijst->isChecked())
        return CatalogueChoice::OverList;
    if (rzrbFilterBoden->isChecked())
        return CatalogueChoice::OwnBids;
    return CatalogueChoice::ActiveCatalogue;
}

void TfrmViewSupply::ApplySupplyFilter()
{
    RunLogged(QStringLiteral("TfrmViewSupply.BuildFilter"), [this] {
        // The date is cleared first. Only the two catalogue options set it again, so Overlijst and
        // own bids leave it empty.
        dtVerkoopdatum->clear();
        const CatalogueChoice choice = Choice();
        if (rzrbFilterActieveCataloog->isChecked())
            dtVerkoopdatum->setDate(dmXBQClient->CatalogDate());
        else if (rzrbFilterVolgendeCatalogus->isChecked())
            dtVerkoopdatum->setDate(dmXBQClient->NextCatalogDate());
        // The filter text gets both catalogue dates whichever option is chosen, and the choice
        // decides which one it uses.
        const QString filter =
            SupplyFilterText(choice, dmXBQClient->CatalogDate(), dmXBQClient->NextCatalogDate());
        const WaitCursor wait;
        DataGrid *grid = cxGridSupplyDBTableView1;
        grid->beginUpdate();
        Db::ClientDataSet *lots = &dmXBQClient->tblSupplyFilteredKoper();
        SetDataSetFilter(lots, filter, false);
        SetDataSetFilter(lots, filter, true);
        grid->endUpdate();
    });
}

void TfrmViewSupply::LoadBidMarks()
{
    // The marks are cleared before the query. If the query fails, RunQuiet swallows the error and
    // no lot is marked, rather than stale marks staying.
    BidMark.clear();
    RunQuiet([this] {
        const TUser *user = dmXBQClient->Session().LoggedInUser();
        Db::ClientDataSet &marks = dmXBQClient->spGetAllSupplyNumberByCommissionairBids();
        marks.close();
        // Without a logged-in user the query runs for user 0.
        marks.params().paramByName(u"@UserID").setInteger(user ? user->UserID() : 0);
        marks.open();
        for (marks.first(); !marks.eof(); marks.next()) {
            const int lot = int(marks.fieldByName(u"bidSupplyID").asInteger());
            // 1 marks a lot whose bid was sent to the exchange, and -1 marks a bid that is only
            // stored locally. For example, a sent bid on lot 17 gives mark 1 for lot 17.
            BidMark.set(lot, marks.fieldByName(u"bidSendToXbq").asBoolean() ? 1 : -1);
        }
        marks.close();
    });
    // The marks only affect how cells are drawn, so repainting the grid is enough; the rows are
    // not rebuilt.
    cxGridSupplyDBTableView1->view()->viewport()->update();
}

void TfrmViewSupply::RefreshSupplyFromServer()
{
    DataGrid *grid = cxGridSupplyDBTableView1;
    Db::ClientDataSet &lots = dmXBQClient->tblSupplyFilteredKoper();
    grid->beginUpdate();
    RunQuiet([&] {
        // The focused lot is read before the reload so the grid can move back to the same lot
        // afterwards.
        const int lot = focusedLotId();
        const TUser *user = dmXBQClient->Session().LoggedInUser();
        RefreshSupplySQL(user ? user->LoginUserID() : 0);
        // -1 means the dataset was not active, so there is nothing to move back to.
        if (lot != -1)
            LocateKey(&lots, QStringLiteral("splid"), lot);
    });
    grid->endUpdate();
}

void TfrmViewSupply::MatchInfoChanged(QObject *)
{
    if (MainWindowLink *main = MainWindowLink::Instance())
        setWindowTitle(main->StatusCaption());
}

// The status text itself is not used. The title is always taken from the main window's status
// caption.
void TfrmViewSupply::StatusTextChanged(QObject *Sender, const QString &)
{
    MatchInfoChanged(Sender);
}

int TfrmViewSupply::focusedLotId() const
{
    Db::ClientDataSet &lots = dmXBQClient->tblSupplyFilteredKoper();
    // -1 stands for "no lot" when the dataset is not active.
    if (!DataSetActive(&lots))
        return -1;
    return int(lots.fieldByName(u"splid").asInteger());
}

void TfrmViewSupply::unbindGrid()
{
    cxGridSupplyDBTableView1->setModel(nullptr);
}

void TfrmViewSupply::rebindGrid()
{
    cxGridSupplyDBTableView1->setModel(m_model);
}

void TfrmViewSupply::showEvent(QShowEvent *event)
{
    TfrmStandard::showEvent(event);
    // Runs after the base class has shown the window.
    alignAmounts();
}

void TfrmViewSupply::done(int result)
{
    // The layout is saved under the default name before the dialog closes, whatever the result.
    SaveGridLayout(QString());
    TfrmStandard::done(result);
}

bool TfrmViewSupply::eventFilter(QObject *watched, QEvent *event)
{
    // Entering a watched panel closes an open balloon hint. The event then still goes to the base
    // class as usual.
    if (event->type() == QEvent::Enter && JvBalloonHint1->isShowing())
        JvBalloonHint1->cancel();
    return TfrmStandard::eventFilter(watched, event);
}

bool OpenViewSupply()
{
    // The setup runs on the new window before it is shown modally and maximized.
    OpenModal<TfrmViewSupply>(QStringLiteral("OpenViewSupply"), OpenAs::Maximized,
                              [](TfrmViewSupply &window) {
                                  const int level = userLevel();
                                  // Only users of level 2 or 4 get the button for choosing an end
                                  // user.
                                  window.btnEindGebruiker->setVisible(level == 2 || level == 4);
                                  window.BlindGrowers.clear();
                                  window.ShowQuality = true;
                                  window.ShowBidPercentage = true;
                                  window.ShowRequested = true;
                                  // Marks are loaded last, after the display flags have been set.
                                  window.LoadBidMarks();
                              });
    // The result is always true, whatever happened in the window.
    return true;
}
