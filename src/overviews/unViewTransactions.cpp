/*
 * Builds the transaction overview: a toolbar with the sale-date filter and the commissionair check
 * box, a grid over the transaction query with a legend below it, and print, preview and Excel-save
 * buttons. The constructor runs these steps in order: status and listener set-up, the controls,
 * the commands, and then the data binding, which connects the filter controls. Every change of the
 * date, the check box or the end buyer reopens the query through dtSellDateChange. The first
 * non-spontaneous show sets the date to the catalogue date, which loads the first data. Printing,
 * previewing and saving all work on a snapshot of the grid.
 */
#include "overviews/unViewTransactions.h"

#include "common/mainwindowlink.h"
#include "common/openwindow.h"
#include "common/overviewprint.h"
#include "common/palette.h"
#include "common/xlsgridexport.h"
#include "data/runlogged.h"
#include "data/unSession.h"
#include "data/unTransactions.h"
#include "data/unUser.h"
#include "data/unclientdatamodule.h"
#include "lots/lotrows.h"
#include "overviews/celltexts.h"
#include "platform/db/clientdataset.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/balloonhint.h"
#include "platform/ui/command.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/datefield.h"
#include "platform/ui/gridcolumntable.h"
#include "platform/ui/griddatasetlink.h"
#include "platform/ui/panel.h"
#include "platform/ui/printreport.h"
#include "platform/ui/toolbar.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>

namespace {

// The one dataset that the grid's model, the quality hint and the overview reload all use.
Db::ClientDataSet &query()
{
    return dmTransactions->qryTransactionOverview();
}

// The field names that ReadLotRow reads for styleCell; these columns must exist in the grid, even
// if hidden.
const LotRowFields TransactionFields{.auction = QStringLiteral("splauction"),
                                     .isSelect = QStringLiteral("IsSelect"),
                                     .salePrice = QStringLiteral("Verkoopprijs")};

} // namespace

TfrmViewTransactions::TfrmViewTransactions(QWidget *parent)
    : TfrmStandard(parent)
{
    // Until the base's step takes the slot over, the status shows in the caption.
    RunQuiet([this] {
        ShowStatusInCaption();
        RegisterNextMatchListener();
    });
    buildControls();
    addCommands();
    bindData();
}

TfrmViewTransactions::~TfrmViewTransactions() = default;

void TfrmViewTransactions::buildControls()
{
    setObjectName(QStringLiteral("frmViewTransactions"));
    setWindowTitle(QStringLiteral("TRANSACTIE OVERZICHT"));
    PNLTITLE->setCaption(QStringLiteral("TRANSACTIE OVERZICHT"));
    btnClose->setText(QStringLiteral("F12 : TERUG"));
    acClose->setText(QStringLiteral("F12 : TERUG"));
    // The grid is added to RzPanel1's layout before the legend, so the legend sits below it.
    buildToolBar();
    buildGrid();
    pnlLegend = new LotLegend(TransactionLegend(), RzPanel1);
    RzPanel1->layout()->addWidget(pnlLegend);
    BalloonHint1 = new BalloonHint(this);
    svDialog = NewXlsSaveDialog(this);
    setUpReport();
}

void TfrmViewTransactions::buildToolBar()
{
    lblSellDate = new QLabel(QStringLiteral("FILTER OP VERKOOPDATUM"), RzToolbar1);
    dtSellDate = new DateField(RzToolbar1);
    dtSellDate->setObjectName(QStringLiteral("dtSellDate"));
    QFont bold = dtSellDate->font();
    bold.setBold(true);
    dtSellDate->setFont(bold);
    btnNoSellDate = new QToolButton(RzToolbar1);
    btnNoSellDate->setObjectName(QStringLiteral("btnNoSellDate"));
    btnNoSellDate->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    btnNoSellDate->setToolTip(QStringLiteral("Verwijder datum filter"));
    btnNoSellDate->setAutoRaise(true);
    // Each insert lands where btnClose was and pushes it right. With btnClose at index 3, for
    // example, the label goes to 3, the date to 4 and the reset button to 5, and btnClose ends at
    // 6.
    int at = RzToolbar1->indexOf(btnClose);
    for (QWidget *w : std::initializer_list<QWidget *>{lblSellDate, dtSellDate, btnNoSellDate})
        RzToolbar1->insertWidget(at++, w);
    cbCommissionair = new QCheckBox(QStringLiteral("ALLES VAN COMMISSIONAIR"), RzToolbar1);
    cbCommissionair->setObjectName(QStringLiteral("cbCommissionair"));
    cbCommissionair->setChecked(false);
    // The index is read after the three inserts above, so the check box goes directly after
    // btnClose.
    RzToolbar1->insertWidget(RzToolbar1->indexOf(btnClose) + 1, cbCommissionair);
}

void TfrmViewTransactions::buildGrid()
{
    cxGridTransactions = new DataGrid(RzPanel1);
    cxGridTransactions->setObjectName(QStringLiteral("cxGridTransactions"));
    StyleGrid(cxGridTransactions, GridLook::Blue);
    // The footer shows the sums of the amount and total columns.
    cxGridTransactions->setFooterVisible(true);
    using Kind = GridColumn::DisplayKind;
    // The exported file holds numbers and dates as Excel's own.
    const auto number = [](const QString &caption, const QString &field, int width,
                           Kind kind = Kind::Text, GridSummary summary = {}) {
        return GridColumnLine{.caption = caption,
                              .fieldName = field,
                              .width = width,
                              .kind = kind,
                              .nativeType = GridSnapshot::NativeType::Number,
                              .summary = summary};
    };
    // Hidden columns keep their fields in the grid for code that reads them by name, such as
    // ReadLotRow and HideBlindGrowers.
    const auto hidden = [](const QString &field) {
        return GridColumnLine{.fieldName = field, .visible = false};
    };
    addGridColumns(
        cxGridTransactions,
        {
            {QStringLiteral("VERKOOPDATUM"),
             QStringLiteral("splselldate"),
             0,
             Kind::Date,
             {},
             GridSnapshot::NativeType::Date},
            hidden(QStringLiteral("splauction")),
            number(QStringLiteral("PARTIJ"), QStringLiteral("trasupplyid"), 74),
            hidden(QStringLiteral("traid")),
            {QStringLiteral("KWEKER"), QStringLiteral("Kweker"), 120},
            {QStringLiteral("GROEP"), QStringLiteral("sexdescription"), 66},
            {QStringLiteral("INDELING"), QStringLiteral("dvsdescription"), 56},
            {QStringLiteral("CULTIVAR"), QStringLiteral("cltdescription"), 104},
            {QStringLiteral("KLASSE"), QStringLiteral("cnddescription"), 93},
            number(QStringLiteral("VERKOOPPRIJS"), QStringLiteral("Verkoopprijs"), 0),
            {QStringLiteral("CND"), QStringLiteral("splquality"), 34},
            {.visible = false},
            {QStringLiteral("LOCATIE"), QStringLiteral("locdescription"), 81},
            {QStringLiteral("MAAT"), QStringLiteral("szedescription"), 75},
            hidden(QStringLiteral("trabidid")),
            hidden(QStringLiteral("trabuyerid")),
            number(QStringLiteral("AANTAL"), QStringLiteral("traamount"), 55, Kind::Text,
                   {GridSummary::Kind::Sum, QString()}),
            number(QStringLiteral("INH"), QStringLiteral("splboxcontent"), 31),
            number(QStringLiteral("REST"), QStringLiteral("traRestAmount"), 42),
            number(QStringLiteral("PRIJS"), QStringLiteral("traprice"), 43, Kind::Currency),
            number(QStringLiteral("TOTAAL"), QStringLiteral("TOTAALBEDRAG"), 54, Kind::Text,
                   {GridSummary::Kind::Sum, QStringLiteral("0.00")}),
            hidden(QStringLiteral("splblind")),
            hidden(QStringLiteral("IsSelect")),
        });
    cxGridTransactions->setColumnKeepWhole(
        cxGridTransactions->columnByField(QStringLiteral("trasupplyid")), true);
    // Amounts show two decimals throughout, the sale price as the price, and a total of no rows
    // as 0.00 (a footer pattern "#.00" would show ".00").
    for (const char *field : {"Verkoopprijs", "traprice"}) {
        const int column = cxGridTransactions->columnByField(QString::fromLatin1(field));
        cxGridTransactions->setColumnAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        // The shown text is rebuilt from the cell's raw value, and the text the grid passes in is
        // ignored.
        cxGridTransactions->setColumnDisplayText(column, [this, column](int row, const QString &) {
            return PaddedPrice(cxGridTransactions->value(row, column));
        });
    }
    const int total = cxGridTransactions->columnByField(QStringLiteral("TOTAALBEDRAG"));
    cxGridTransactions->setColumnDisplayText(total, [this, total](int row, const QString &) {
        return TwoDecimals(cxGridTransactions->value(row, total));
    });
    cxGridTransactions->setCellStyleHandler(
        [this](const GridCellInfo &cell, GridCellStyle &style) { styleCell(cell, style); });
    HideBlindGrowers(cxGridTransactions, {.blindField = QStringLiteral("splblind")});
    RzPanel1->layout()->addWidget(cxGridTransactions);
}

void TfrmViewTransactions::styleCell(const GridCellInfo &cell, GridCellStyle &style) const
{
    const LotRowState row = ReadLotRow(*cxGridTransactions, cell.sourceRow, TransactionFields);
    // An unknown auction value gets no styling. A direct-price row (auction false) gets only its
    // background, and not while selected, so select and auction-price styling apply only to
    // auction rows.
    if (!row.auction)
        return;
    if (!*row.auction) {
        if (!cell.selected)
            style.background = Palette::color(Palette::DirectPriceRow);
        return;
    }
    if (row.isSelect.value_or(false))
        StyleSelectRow(cell.selected, style);
    const QString field = cxGridTransactions->column(cell.column).fieldName;
    // Of the auction rows with an auction price, only the cultivar and sale-price cells get the
    // auction-price style.
    if ((field == QLatin1String("cltdescription") || field == QLatin1String("Verkoopprijs")) &&
        HasAuctionPrice(row))
        StyleAuctionPriceCell(style);
}

void TfrmViewTransactions::setUpReport()
{
    // The report settings are built once here and used for every print and preview.
    m_report = OverviewPrint(QString(), QStringLiteral("TRANSACTIES"));
    const QFont band = Palette::arialPoints(8);
    m_report.pageTextFont = band;
    m_report.pageHeaderBackground = Palette::color(Palette::ReportBandGrey);
    m_report.pageHeaderTextColor = Qt::white;
    m_report.pageFooterBackground = Palette::color(Palette::ReportBandGrey);
    m_report.pageFooterTextColor = Qt::white;
    m_report.pageHeader.left = QStringLiteral("TRANSACTIE OVERZICHT");
    m_report.pageFooter.right = QStringLiteral("[Page #] vd [Total Pages]");
}

void TfrmViewTransactions::addCommands()
{
    acEindGebruikers =
        addCommand(alKweker, nullptr,
                   {QStringLiteral("- SELECTEER EINDKOPER (F8)"), {QKeySequence(Qt::Key_F8)}, {}},
                   this, QuietHandler(this, &TfrmViewTransactions::acEindGebruikersExecute));
    ShowEndBuyerLink(acEindGebruikers);
    // The design's picture, filter, raise and bid commands have no handler here.
    AddSilentKeys({QKeySequence(Qt::ALT | Qt::Key_F), QKeySequence(Qt::Key_F2),
                   QKeySequence(Qt::Key_F4), QKeySequence(Qt::Key_F1)});
    // Builds a toolbar button for a command without a shortcut, whose handler runs through
    // QuietHandler.
    const auto button = [this](const char *caption, void (TfrmViewTransactions::*handler)()) {
        return AddToolButton(addCommand(alKweker, nullptr, {QString::fromLatin1(caption), {}, {}},
                                        this, QuietHandler(this, handler)));
    };
    BtnPrintPreview = button("AFDRUK VOORBEELD", &TfrmViewTransactions::BtnPrintPreviewClick);
    BtnPrint = button("AFDRUKKEN", &TfrmViewTransactions::BtnPrintClick);
    BtnSave = button("OPSLAAN ALS EXCEL", &TfrmViewTransactions::BtnSaveClick);
    const TUser *user = dmXBQClient->Session().LoggedInUser();
    // Users without a login or with level 0 do not see the save button; BtnSaveClick checks the
    // same condition again.
    BtnSave->setVisible(user && user->UserLevel() != 0);
}

void TfrmViewTransactions::bindData()
{
    // The model is parented to the window, so it is deleted with the window.
    m_model = new Db::DataSetModel(&query(), this);
    cxGridTransactions->setModel(m_model);
    linkGridToDataSet(cxGridTransactions, m_model);
    connect(dtSellDate, &DateField::dateChanged, this, &TfrmViewTransactions::dtSellDateChange);
    // clicked fires only on a user's click, so the setChecked(false) at build time does not reload
    // the query.
    connect(cbCommissionair, &QCheckBox::clicked, this, &TfrmViewTransactions::dtSellDateChange);
    connect(btnNoSellDate, &QToolButton::clicked, this, &TfrmViewTransactions::btnNoSellDateClick);
    // The hint covers the quality column only. Its text comes from the query's current row, not
    // from the row under the mouse.
    m_hints = std::make_unique<LotHintTracker>(
        QList<LotHintColumn>{
            {cxGridTransactions->columnByField(QStringLiteral("splquality")), QPoint(0, 175),
             [](const GridHit &) {
                 // The query's current row, as the design has it.
                 return QualityHintText(query().fieldByName(u"splquality").asString());
             }}},
        false);
    connect(cxGridTransactions, &DataGrid::mouseMoved, this, [this](const GridHit &hit) {
        // Each mouse move asks the tracker whether to show, move or hide the balloon.
        RunQuiet([&] { LotHintTracker::apply(m_hints->mouseMoved(hit), BalloonHint1); });
    });
}

void TfrmViewTransactions::dtSellDateChange()
{
    RunLogged(QStringLiteral("dtSellDateChange"), [&] {
        // The check box chooses whose transactions are loaded. An empty date field passes a null
        // QDate, which by the class's rule means all sale dates.
        dmTransactions->OpenOverview(dmXBQClient->Session(),
                                     cbCommissionair->isChecked() ? TransactionOwner::Commissionair
                                                                  : TransactionOwner::Buyer,
                                     dtSellDate->isEmpty() ? QDate() : dtSellDate->qdate());
    });
}

void TfrmViewTransactions::btnNoSellDateClick()
{
    dtSellDate->clear();
}

void TfrmViewTransactions::acEindGebruikersExecute()
{
    // The query is reloaded only when the end-buyer choice reports true.
    if (ChooseEndBuyer())
        dtSellDateChange();
}

void TfrmViewTransactions::BtnPrintClick()
{
    PrintReport::printWithDialog(cxGridTransactions->snapshot(), m_report, this);
}

void TfrmViewTransactions::BtnPrintPreviewClick()
{
    PrintReport::preview(cxGridTransactions->snapshot(), m_report, this);
}

void TfrmViewTransactions::BtnSaveClick()
{
    // A subscriber may look, not take the data away: his button is hidden and the command
    // refuses as well.
    const TUser *user = dmXBQClient->Session().LoggedInUser();
    // Checked here as well, so the save command refuses even if it is reached without the button.
    if (!user || user->UserLevel() == 0)
        return;
    SaveGridAsXls(svDialog, cxGridTransactions->snapshot(), true);
}

void TfrmViewTransactions::showEvent(QShowEvent *event)
{
    TfrmStandard::showEvent(event);
    // Spontaneous shows come from the window system, for example a restore, and m_shown limits the
    // first load to one time.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    // Counts as a change of the date: the query is built and opened for the catalogue's day.
    RunQuiet([this] { dtSellDate->setDate(dmXBQClient->CatalogDate()); });
}

bool ShowTransactions()
{
    Db::ClientDataSet &transactions = dmXBQClient->tblTransactionsFilteredKoper();
    return OpenQuiet<TfrmViewTransactions>(OpenAs::Maximized,
                                           {.load =
                                                [&] {
                                                    // The load step closes the dataset and opens it
                                                    // again, so the window starts on freshly opened
                                                    // data; the unload step closes it once the window is
                                                    // done.
                                                    transactions.close();
                                                    transactions.open();
                                                },
                                            .unload = [&] { transactions.close(); }});
}
