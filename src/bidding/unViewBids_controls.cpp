/*
 * Builds the bids overview's widgets, menus, commands and data binding. buildControls makes the
 * grid and its columns, then calls buildEditPanel, buildMenus and buildFilterPanel, and prepares
 * the Excel save dialog and the print settings. addCommands creates the commands on alKweker and
 * puts their buttons in the tool bar and in the command column that buildEditPanel left in the
 * edit panel. It also connects the F4 button, the filter's close button and the menu items, so it
 * needs all three builders to have run first. bindData puts the data module's bids dataset behind
 * the grid and the edit boxes and connects their signals to the window's handlers.
 */
#include "bidding/unViewBids.h"

#include "bidding/bidmarkicons.h"
#include "common/loggedcommand.h"
#include "common/overviewprint.h"
#include "common/palette.h"
#include "common/xlsgridexport.h"
#include "data/runlogged.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/command.h"
#include "platform/ui/datafieldedit.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/datanumberedit.h"
#include "platform/ui/gridcolumntable.h"
#include "platform/ui/griddatasetlink.h"
#include "platform/ui/panel.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

// The bids overview's controls, commands and data binding.

namespace {

// Used for all three grid icons: the unsent and sent marks and the either-or mark.
constexpr int kMarkSize = 14;         // pixels, the sent and either-or marks
// Shared by every box of the edit panel, so the label and box columns stay aligned.
constexpr int kBoxWidth = 90;         // pixels, the edit panel's number boxes
constexpr int kEditPanelHeight = 232; // pixels
constexpr int kCommandWidth = 260;    // pixels, the buttons right in the edit panel

// A caption in the field font. For rows whose label is never referenced again, the pointer is not
// kept.
QLabel *fieldLabel(const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setFont(Palette::arial(Palette::FieldPixels));
    return label;
}

// A box that only shows: read-only, no tab stop, in the colour of tool tips.
QLineEdit *computedBox(QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setFont(Palette::arial(Palette::FieldPixels));
    // The palette is copied from the box and set back, so only this box gets the tool tip
    // background.
    QPalette colours = box->palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::ToolTipBase));
    box->setPalette(colours);
    box->setFixedWidth(kBoxWidth);
    return box;
}

// maxLength limits the characters that can be typed: 6 for the two amounts and 8 for the price.
DataNumberEdit *numberBox(int maxLength, QWidget *parent)
{
    auto *box = new DataNumberEdit(parent);
    box->setMaxLength(maxLength);
    box->setFont(Palette::arial(Palette::FieldPixels));
    box->setFixedWidth(kBoxWidth);
    return box;
}

// A box of the lot that only shows, disabled.
DataFieldEdit *shownBox(QWidget *parent)
{
    auto *box = new DataFieldEdit(parent);
    box->setEnabled(false);
    box->setFont(Palette::arial(Palette::FieldPixels));
    box->setFixedWidth(kBoxWidth);
    return box;
}

// A button of the edit panel's command column. It shows only text, in bold, is at least 260 pixels
// wide and is drawn raised. The caption given here is set on the button itself.
ActionButton *panelButton(Action *action, const QString &caption, QWidget *parent)
{
    auto *button = new ActionButton(action, parent);
    button->setOwnCaption(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(false);
    button->setFont(Palette::arial(Palette::FieldPixels, true));
    button->setMinimumWidth(kCommandWidth);
    return button;
}

} // namespace

// Creates the grid first and adds it to RzPanel1's layout, so the edit panel added later by
// buildEditPanel follows it in that layout.
void TfrmViewBids::buildControls()
{
    cxGridBids = new DataGrid(RzPanel1);
    cxGridBids->setObjectName(QStringLiteral("cxGridBids"));
    RzPanel1->layout()->addWidget(cxGridBids);

    using Kind = GridColumn::DisplayKind;
    // The columns appear in this order. The first column has no caption and shows the sent mark,
    // chosen by the field's text "false" or "true". The OF column shows its icon only for "true".
    // AANTAL has a footer sum formatted "0". INIT and BIED % are created but hidden.
    addGridColumns(
        cxGridBids,
        {
            {.fieldName = QStringLiteral("bidsendtoxbq"),
             .width = 24,
             .kind = Kind::Image,
             .images = {{QStringLiteral("false"), unsentBidIcon(kMarkSize)},
                        {QStringLiteral("true"), sentBidIcon(kMarkSize)}}},
            {QStringLiteral("PARTIJ"), QStringLiteral("splid"), 60},
            {QStringLiteral("OF T.O.V."), QStringLiteral("bidififGroup"), 70},
            {QStringLiteral("GROEP"), QStringLiteral("sexname"), 80},
            {QStringLiteral("INDELING"), QStringLiteral("divisionname"), 80},
            {QStringLiteral("CULTIVAR"), QStringLiteral("cultivarname"), 160},
            {QStringLiteral("MAAT"), QStringLiteral("sizename"), 50},
            {QStringLiteral("KLASSE"), QStringLiteral("conditionname"), 110},
            {QStringLiteral("INHOUD"), QStringLiteral("splboxcontent"), 60},
            {.caption = QStringLiteral("AANTAL"),
             .fieldName = QStringLiteral("bidamount"),
             .width = 60,
             .summary = {GridSummary::Kind::Sum, QStringLiteral("0")}},
            {QStringLiteral("MINIMUM"), QStringLiteral("bidminamount"), 60},
            {QStringLiteral("BIEDPRIJS"), QStringLiteral("bidprice"), 90, Kind::Currency,
             QStringLiteral("\u20ac ,0.00;\u20ac -,0.00")},
            {QStringLiteral("VERKOOPPRIJS"), QStringLiteral("splsaleprice"), 90, Kind::Currency},
            {QStringLiteral("FUST"), QStringLiteral("emballagename"), 70},
            {.caption = QStringLiteral("OF"),
             .fieldName = QStringLiteral("bidifif"),
             .width = 30,
             .kind = Kind::Image,
             .images = {{QStringLiteral("true"), eitherOrIcon(kMarkSize)}}},
            {QStringLiteral("KWEKER"), QStringLiteral("Kweker"), 140},
            {QStringLiteral("BI"), QStringLiteral("Betrouwbaarheid"), 30},
            {QStringLiteral("KOPER"), QStringLiteral("usrname"), 140},
            {.caption = QStringLiteral("INIT"),
             .fieldName = QStringLiteral("usrinitials"),
             .width = 50,
             .visible = false},
            {.caption = QStringLiteral("BIED %"),
             .fieldName = QStringLiteral("BiedPercentage"),
             .width = 50,
             .visible = false},
        });
    cxGridBids->setColumnKeepWhole(cxGridBids->columnByField(QStringLiteral("splid")), true);
    cxGridBids->setFooterVisible(true);
    // The either-or group column shows a lot number or nothing; the stored text is left unchanged.
    cxGridBids->setColumnDisplayText(
        cxGridBids->columnByField(QStringLiteral("bidififGroup")), [](int, const QString &text) {
            // Empty unless a whole number of 1 or more.
            bool number = false;
            // For example " 7 " shows 7, while "0", "-3", "2.5" or an empty text show an empty
            // cell.
            const qint64 lot = text.trimmed().toLongLong(&number);
            return number && lot >= 1 ? QString::number(lot) : QString();
        });
    // Selected rows blue with white text, focused or not; a navy frame while focused.
    StyleGrid(cxGridBids, GridLook::Blue);

    buildEditPanel();
    buildMenus();
    buildFilterPanel();

    // The dialog is created once and kept, so SaveGridAsXls in the export command gets the same
    // dialog each time.
    svDialog = NewXlsSaveDialog(this);
    svDialog->setObjectName(QStringLiteral("svDialog"));

    // OverviewPrint gives the base settings. The title and both fonts are then set over them, so
    // these lines must follow the assignment.
    dxComponentPrinter1Link1 =
        OverviewPrint(QStringLiteral("BIEDINGEN"), QStringLiteral("BIEDINGEN OVERZICHT"));
    dxComponentPrinter1Link1.title = QStringLiteral("BIEDINGEN OVERZICHT");
    dxComponentPrinter1Link1.titleFont =
        ReportSettings::pixelFont(QStringLiteral("Arial"), 13, true);
    dxComponentPrinter1Link1.font = ReportSettings::pixelFont(QStringLiteral("Arial"), 11);
}

// Lays out the edit panel in three parts side by side. The label and box grid is on the left. The
// bid percentage line and the legend are in the middle, which takes the spare width. The command
// column is on the right. The panel keeps a fixed height of 232 pixels.
void TfrmViewBids::buildEditPanel()
{
    pnlEdit = new Panel(RzPanel1);
    pnlEdit->setObjectName(QStringLiteral("pnlEdit"));
    pnlEdit->setFixedHeight(kEditPanelHeight);
    RzPanel1->layout()->addWidget(pnlEdit);
    auto *row = new QHBoxLayout(pnlEdit);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(16);

    auto *boxes = new QGridLayout;
    boxes->setVerticalSpacing(4);
    lblGewenst = fieldLabel(QStringLiteral("GEWENST AANTAL FUSTEN"), pnlEdit);
    rzGewenstAantal = numberBox(6, pnlEdit);
    rzInhoud = shownBox(pnlEdit);
    lblAantalEenheden = fieldLabel(QStringLiteral("FUST INHOUD x FUSTEN"), pnlEdit);
    edInoudFust = computedBox(pnlEdit);
    rzMinimumAantal = numberBox(6, pnlEdit);
    dbPrice = numberBox(8, pnlEdit);
    // The price is the only box that takes decimals.
    dbPrice->setDecimals(true);
    rbVerhoog = new QToolButton(pnlEdit);
    rbVerhoog->setText(QStringLiteral("F4"));
    rbVerhoog->setFont(Palette::arial(Palette::FieldPixels, true));
    lblTotaalPrijs = fieldLabel(QStringLiteral("TOTAAL BEDRAG"), pnlEdit);
    edTotalBedrag = computedBox(pnlEdit);
    rzMaxFust = shownBox(pnlEdit);
    rzMinFust = shownBox(pnlEdit);
    // Each pair becomes one row, with the label in column 0 and the box in column 1, in this
    // order. The price is the fifth pair, in row 4, so rbVerhoog goes in row 4, column 2, beside
    // it.
    const QList<std::pair<QLabel *, QWidget *>> lines = {
        {lblGewenst, rzGewenstAantal},
        {fieldLabel(QStringLiteral("FUST INHOUD"), pnlEdit), rzInhoud},
        {lblAantalEenheden, edInoudFust},
        {fieldLabel(QStringLiteral("MINIMUM AANTAL"), pnlEdit), rzMinimumAantal},
        {fieldLabel(QStringLiteral("PRIJS PER 1000"), pnlEdit), dbPrice},
        {lblTotaalPrijs, edTotalBedrag},
        {fieldLabel(QStringLiteral("MAX FUST"), pnlEdit), rzMaxFust},
        {fieldLabel(QStringLiteral("MIN FUST"), pnlEdit), rzMinFust},
    };
    for (int i = 0; i < lines.size(); ++i) {
        boxes->addWidget(lines[i].first, i, 0);
        boxes->addWidget(lines[i].second, i, 1);
    }
    // The F4 button beside the price box fires the raise command (connected in addCommands).
    boxes->addWidget(rbVerhoog, 4, 2);
    row->addLayout(boxes);

    auto *middle = new QVBoxLayout;
    auto *percentage = new QHBoxLayout;
    // The label and its check box both start hidden.
    lblBiedPercentage = new QLabel(QStringLiteral("BIED PRECENTAGE BINNEN BLOK = ---"), pnlEdit);
    lblBiedPercentage->setFont(Palette::arial(Palette::FieldPixels, true));
    lblBiedPercentage->hide();
    cbBiedPercentage = new QCheckBox(pnlEdit);
    cbBiedPercentage->hide();
    percentage->addWidget(lblBiedPercentage);
    percentage->addWidget(cbBiedPercentage);
    percentage->addStretch(1);
    middle->addLayout(percentage);
    middle->addStretch(1);
    // The legend sits between two equal stretches, so it stays centred vertically in the middle
    // part.
    pnlLegend = new LotLegend(BidsOverviewLegend(), pnlEdit);
    middle->addWidget(pnlLegend);
    middle->addStretch(1);
    row->addLayout(middle, 1);

    // The command buttons come with the commands (addCommands); their column is made here.
    auto *commands = new QVBoxLayout;
    // addCommands finds this layout through findChild by this name and inserts the command buttons
    // into it.
    commands->setObjectName(QStringLiteral("commandColumn"));
    commands->setSpacing(3);
    pnlSelectNote = new Panel(pnlEdit);
    pnlSelectNote->setObjectName(QStringLiteral("pnlSelectNote"));
    pnlSelectNote->setColor(Palette::color(Palette::SelectNoteYellow));
    pnlSelectNote->setProperty("tag", 1);
    auto *note = new QVBoxLayout(pnlSelectNote);
    note->setContentsMargins(6, 4, 6, 4);
    auto *noteText =
        new QLabel(QStringLiteral("Let op, biedingen op Zelmar Select worden direct omgezet in een "
                                  "transactie nadat deze defintief zijn gezet. De transactie komt "
                                  "beschikbaar in het transactie overzicht"),
                   pnlSelectNote);
    noteText->setObjectName(QStringLiteral("lblSelectNote"));
    noteText->setWordWrap(true);
    noteText->setFont(Palette::arial(Palette::FieldPixels));
    note->addWidget(noteText);
    // The stretch comes before the note, so the note sits at the bottom. The buttons that
    // addCommands inserts at indexes 0 to 4 go ahead of the stretch, at the top.
    commands->addStretch(1);
    commands->addWidget(pnlSelectNote);
    row->addLayout(commands);
}

// Makes the grid's context menu and the raise menu. Each raise item keeps its percentage in its
// data and is also listed in RaiseItems; the own-price item keeps 0. Handlers are connected later
// in addCommands.
void TfrmViewBids::buildMenus()
{
    popRefresh = new QMenu(this);
    popRefresh->setObjectName(QStringLiteral("popRefresh"));
    WIJZIGBIEDPRIJS1 = popRefresh->addAction(QStringLiteral("WIJZIG BIEDPRIJS"));
    popRefresh->addSeparator();
    OFOFBOD1 = popRefresh->addAction(QStringLiteral("OF-OF BOD AANMAKEN/AANPASSEN"));
    OFOFBODVERWIJDEREN1 = popRefresh->addAction(QStringLiteral("OF-OF BOD VERWIJDEREN"));
    popRefresh->addSeparator();
    GESELECTEERDBODDEFINITIEF1 =
        popRefresh->addAction(QStringLiteral("GESELECTEERD BOD DEFINITIEF"));
    popRefresh->addSeparator();
    VERWIJDERBOD1 = popRefresh->addAction(QStringLiteral("VERWIJDER BOD"));
    popRefresh->addSeparator();
    FOTOS1 = popRefresh->addAction(QStringLiteral("FOTOS"));

    pmVerhoog = new QMenu(this);
    pmVerhoog->setObjectName(QStringLiteral("pmVerhoog"));
    // For example, the item "25%" carries 25, which is passed to N51Click when it is chosen.
    for (const int tag : {5, 10, 25, 50, 75, 100}) {
        QAction *item = pmVerhoog->addAction(QStringLiteral("%1%").arg(tag));
        item->setData(tag);
        RaiseItems.append(item);
    }
    nieuweprijsingeven1 = pmVerhoog->addAction(QStringLiteral("Zelf nieuwe prijs ingeven"));
    nieuweprijsingeven1->setData(0);
    pmVerhoog->addSeparator();
    annuleren1 = pmVerhoog->addAction(QStringLiteral("Annuleren"));
}

// Builds the either-or filter banner in the title bar PNLTITLE. It is a yellow panel with a red
// border on all sides, 260 by 30 pixels, with the close button at its right end. It starts hidden.
void TfrmViewBids::buildFilterPanel()
{
    pnlIfIfFilter = new Panel(PNLTITLE);
    pnlIfIfFilter->setObjectName(QStringLiteral("pnlIfIfFilter"));
    pnlIfIfFilter->setColor(Qt::yellow);
    pnlIfIfFilter->setProperty("tag", 1);
    pnlIfIfFilter->setBorderSides(Panel::AllSides);
    pnlIfIfFilter->setBorderColor(Qt::red);
    pnlIfIfFilter->setFont(Palette::arial(Palette::FieldPixels, true));
    pnlIfIfFilter->setCaptionAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pnlIfIfFilter->setPadding(6);
    pnlIfIfFilter->setToolTip(
        QStringLiteral("Click op het \"sluiten icon\" om de filter op te heffen"));
    // The stretch pushes the close button to the right end, 2 pixels in.
    auto *inside = new QHBoxLayout(pnlIfIfFilter);
    inside->setContentsMargins(0, 0, 2, 0);
    inside->addStretch(1);
    imClose = new QToolButton(pnlIfIfFilter);
    imClose->setObjectName(QStringLiteral("imClose"));
    imClose->setAutoRaise(true);
    imClose->setIcon(QIcon(closeCrossIcon(16)));
    imClose->setCursor(Qt::PointingHandCursor);
    // The button copies the panel's tool tip, so hovering either one tells how to lift the filter.
    imClose->setToolTip(pnlIfIfFilter->toolTip());
    inside->addWidget(imClose);
    pnlIfIfFilter->setFixedSize(260, 30);
    // The title bar gets a layout whose stretch pushes the banner to its right edge, 8 pixels in,
    // centred vertically.
    auto *title = new QHBoxLayout(PNLTITLE);
    title->setContentsMargins(0, 0, 8, 0);
    title->addStretch(1);
    title->addWidget(pnlIfIfFilter, 0, Qt::AlignVCenter);
    pnlIfIfFilter->hide();
}

void TfrmViewBids::addCommands()
{
    // After the base's acClose, in the design's order: a key two commands share goes to the
    // first, so F8 reaches acEindGebruiker, which does nothing.
    acVerhoog = alKweker->addAction(QStringLiteral("(F4)"), {QKeySequence(Qt::Key_F4)});
    // The F4 command is connected here, with logging under acVerhoogExecute. The F4 button and the
    // raise menu all reach N51Click or this command.
    connect(acVerhoog, &QAction::triggered, this,
            LoggedHandler(QStringLiteral("TfrmViewBids.acVerhoogExecute"), this,
                          &TfrmViewBids::acVerhoogExecute));
    acEindGebruiker =
        alKweker->addAction(QStringLiteral("EINDGEBRUIKER"), {QKeySequence(Qt::Key_F8)});
    acSave = addCommand(alKweker, nullptr,
                        {QStringLiteral("F1: OPSLAAN"), {QKeySequence(Qt::Key_F1)}, {}}, this,
                        &TfrmViewBids::acSaveExecute);
    // acActiefRegel's handler is acActiefRegelExecute itself, which catches and logs its own
    // failures.
    acActiefRegel = addCommand(
        alKweker, nullptr,
        {QStringLiteral("F2 : GESELECTEERD BOD DEFINITIEF"), {QKeySequence(Qt::Key_F2)}, {}}, this,
        &TfrmViewBids::acActiefRegelExecute);
    // The bulk send is bound to F3 and to its panel button.
    acAllesDefinitief =
        addCommand(alKweker, nullptr,
                   {QStringLiteral("F3 : ALLES DEFINITIEF"), {QKeySequence(Qt::Key_F3)}, {}}, this,
                   &TfrmViewBids::acAllesDefinitiefExecute);
    acVerwijder = addCommand(
        alKweker, nullptr, {QStringLiteral("F6 : VERWIJDER BOD"), {QKeySequence(Qt::Key_F6)}, {}},
        QStringLiteral("TfrmViewBids.acVerwijderExecute"), this, &TfrmViewBids::acVerwijderExecute);
    acAfdrukvoorbeeld = addCommand(alKweker, nullptr,
                                   {QStringLiteral("F7 : AFDRUK VOORBEELD"),
                                    {QKeySequence(Qt::Key_F7)},
                                    style()->standardIcon(QStyle::SP_FileDialogContentsView)},
                                   this, &TfrmViewBids::acAfdrukvoorbeeldExecute);
    acAfdrukken = addCommand(alKweker, nullptr,
                             {QStringLiteral("F8 : AFDRUKKEN"),
                              {QKeySequence(Qt::Key_F8)},
                              style()->standardIcon(QStyle::SP_FileIcon)},
                             QStringLiteral("TfrmViewBids.acAfdrukkenExecute"), this,
                             &TfrmViewBids::acAfdrukkenExecute);
    acExcel = addCommand(alKweker, nullptr,
                         {QStringLiteral("F9 : OPSLAAN ALS EXCEL"),
                          {QKeySequence(Qt::Key_F9)},
                          style()->standardIcon(QStyle::SP_DialogSaveButton)},
                         QStringLiteral("TfrmViewBids.acExcelExecute"), this,
                         &TfrmViewBids::acExcelExecute);
    acIfIf = addCommand(
        alKweker, nullptr,
        {QStringLiteral("Alt+O : OF-OF BOD AANMAKEN"), {QKeySequence(Qt::ALT | Qt::Key_O)}, {}},
        QStringLiteral("TfrmViewBids.acIfIfExecute"), this, &TfrmViewBids::acIfIfExecute);
    // The filter command has no key. Its handler runs quietly through QuietHandler.
    acIfIfFilter = addCommand(alKweker, nullptr, {QStringLiteral("OF-OF Filter"), {}, {}}, this,
                              QuietHandler(this, &TfrmViewBids::acIfIfFilterExecute));

    // Only the caption of the base's close command changes here.
    acClose->setText(QStringLiteral("F12 : TERUG"));
    // Preview, print, export and filter go to the tool bar.
    btnAfdrukvoorbeeld = AddToolButton(acAfdrukvoorbeeld);
    btnAfdrukken = AddToolButton(acAfdrukken);
    btnExcel = AddToolButton(acExcel);
    btnIfIfFilter = AddToolButton(acIfIfFilter);

    // The column is found by the object name set in buildEditPanel. An empty caption passed to
    // panelButton is given as is.
    auto *commands = pnlEdit->findChild<QVBoxLayout *>(QStringLiteral("commandColumn"));
    int at = 0;
    btnSave = panelButton(acSave, QStringLiteral("F1 : BOD OPSLAAN"), pnlEdit);
    btnActiefRegel = panelButton(acActiefRegel, QString(), pnlEdit);
    btnAllesDefinitief =
        panelButton(acAllesDefinitief, QStringLiteral("F3 : ALLE BIEDINGEN DEFINITIEF"), pnlEdit);
    btnVerwijder = panelButton(acVerwijder, QString(), pnlEdit);
    btnIfIf = panelButton(acIfIf, QString(), pnlEdit);
    // Inserted in this order from the top: save, definitive, all definitive, delete, either-or.
    for (ActionButton *button :
         {btnSave, btnActiefRegel, btnAllesDefinitief, btnVerwijder, btnIfIf})
        commands->insertWidget(at++, button);

    // Clicking the F4 button beside the price runs the same command as the F4 key.
    connect(rbVerhoog, &QToolButton::clicked, acVerhoog, &Action::execute);
    connect(imClose, &QToolButton::clicked, this, &TfrmViewBids::imCloseClick);
    // Each raise item passes the tag stored in buildMenus. For example, the 25% item calls
    // N51Click(25).
    for (QAction *item : std::as_const(RaiseItems))
        connect(item, &QAction::triggered, this, [this, item] { N51Click(item->data().toInt()); });
    // The own-price item passes 0, which N51Click takes as a price of the user's own.
    connect(nieuweprijsingeven1, &QAction::triggered, this, [this] { N51Click(0); });
    connect(WIJZIGBIEDPRIJS1, &QAction::triggered, this, &TfrmViewBids::WIJZIGBIEDPRIJS1Click);
    // The context menu's either-or item is logged under the same name as the acIfIf command.
    connect(OFOFBOD1, &QAction::triggered, this,
            LoggedHandler(QStringLiteral("TfrmViewBids.acIfIfExecute"), this,
                          &TfrmViewBids::acIfIfExecute));
    connect(OFOFBODVERWIJDEREN1, &QAction::triggered, this,
            LoggedHandler(QStringLiteral("TfrmViewBids.OFOFBODVERWIJDEREN1Click"), this,
                          &TfrmViewBids::OFOFBODVERWIJDEREN1Click));
    // The context menu's definitive and delete items run the F2 and F6 commands, so they follow
    // the same checks and confirmations.
    connect(GESELECTEERDBODDEFINITIEF1, &QAction::triggered, acActiefRegel, &Action::execute);
    connect(VERWIJDERBOD1, &QAction::triggered, acVerwijder, &Action::execute);
    connect(FOTOS1, &QAction::triggered, this, QuietHandler(this, &TfrmViewBids::FOTOS1Click));
    // The context menu's items are brought up to date by popRefreshPopup each time the menu is
    // about to open.
    connect(popRefresh, &QMenu::aboutToShow, this,
            LoggedHandler(QStringLiteral("TfrmViewBids.popRefreshPopup"), this,
                          &TfrmViewBids::popRefreshPopup));
}

// Puts one DataSetModel over the data module's bids dataset behind the grid, and binds the edit
// boxes to the same dataset. The grid's focus, key, double-click, context menu and cell drawing,
// and the boxes' changes, are then routed to the window's handlers.
void TfrmViewBids::bindData()
{
    Db::ClientDataSet *dataSet = &bids();
    DataSource = new Db::DataSetModel(dataSet, this);
    cxGridBids->setModel(DataSource);
    linkGridToDataSet(cxGridBids, DataSource);
    HideBlindGrowers(cxGridBids, {.list = &BlindGrowers, .filterList = true});
    // Every cell's style goes through cxGridBidsDBTableView1CustomDrawCell.
    cxGridBids->setCellStyleHandler([this](const GridCellInfo &cell, GridCellStyle &style) {
        cxGridBidsDBTableView1CustomDrawCell(cell, style);
    });

    // The amounts are shown with thousands separators and negatives in brackets. The price is
    // shown with two decimals.
    rzGewenstAantal->bind(dataSet, QStringLiteral("bidamount"), QStringLiteral(",0;(,0)"));
    rzMinimumAantal->bind(dataSet, QStringLiteral("bidminamount"), QStringLiteral(",0;(,0)"));
    dbPrice->bind(dataSet, QStringLiteral("bidprice"), QStringLiteral("0.00;-0.00"));
    // The lot's box content, number of boxes and minimum are shown in the disabled boxes made by
    // shownBox.
    rzInhoud->bind(dataSet, QStringLiteral("splboxcontent"));
    rzMaxFust->bind(dataSet, QStringLiteral("splboxes"));
    rzMinFust->bind(dataSet, QStringLiteral("splminamount"));

    // Only the newly focused row is passed on; the previous one is dropped.
    connect(cxGridBids, &DataGrid::focusedRowChanged, this,
            [this](const GridRowRef &, const GridRowRef &current) {
                cxGridBidsDBTableView1FocusedRecordChanged(current);
            });
    connect(cxGridBids, &DataGrid::keyPressed, this, &TfrmViewBids::cxGridBidsDBTableView1KeyDown);
    // A double click on a data row opens the own-price entry, the same as the raise menu's last
    // item. Clicks elsewhere in the grid are ignored.
    connect(cxGridBids, &DataGrid::doubleClicked, this, [this](const GridHit &hit) {
        if (hit.row.isData())
            N51Click(0);
    });
    cxGridBids->setPopupMenu(popRefresh);
    // Changing the wanted amount recomputes the units and the total.
    connect(rzGewenstAantal, &DataNumberEdit::valueChanged, this,
            &TfrmViewBids::rzGewenstAantalChange);
    // Leaving the wanted amount box caps the minimum at it.
    connect(rzGewenstAantal, &DataNumberEdit::left, this,
            LoggedHandler(QStringLiteral("TfrmViewBids.rzGewenstAantalExit"), this,
                          &TfrmViewBids::rzGewenstAantalExit));
    connect(edInoudFust, &QLineEdit::textChanged, this, &TfrmViewBids::rzGewenstAantalChange);
    connect(edTotalBedrag, &QLineEdit::textChanged, this, &TfrmViewBids::rzGewenstAantalChange);
    // A price change recomputes only the total.
    connect(dbPrice, &DataNumberEdit::valueChanged, this, &TfrmViewBids::dbPriceChange);
    connect(cbBiedPercentage, &QCheckBox::clicked, this, &TfrmViewBids::cbBiedPercentageClick);
}
