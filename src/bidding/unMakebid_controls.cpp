/*
 * Builds the bid entry form's widgets in code. buildControls fills RzPanel1's vertical layout with
 * the block bar, the lot grid inside a focus-tracking frame, and a fixed-height lower row, which
 * it gets from buildLotPanel, buildBidPanel and buildInfoPanel in that order. Each builder stores
 * its widgets in members of TfrmMakeBid, so the handlers in the other files can reach them by
 * name. The grid's columns, photo images, styles, cell-style handler and hints are set after the
 * panels exist. The tab order comes last because it needs the entry fields that buildBidPanel
 * creates.
 */
#include "bidding/unMakebid.h"

#include "bidding/photoicon.h"
#include "common/palette.h"
#include "platform/ui/action.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/balloonhint.h"
#include "platform/ui/datafieldedit.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/decimalkeys.h"
#include "platform/ui/elidedlabel.h"
#include "platform/ui/gridcolumntable.h"
#include "platform/ui/panel.h"
#include "rules/ruletexts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The bid entry's controls, laid out as designed: the block bar, the lot grid and, below it, the
// lot's data, the bid's fields and the information panel.

namespace {

constexpr int kBlockBarHeight = 24;     // pixels
constexpr int kSectionHeight = 20;      // pixels
constexpr int kLowerHeight = 290;       // pixels
constexpr int kFieldWidth = 90;         // pixels
constexpr int kAddressWidth = 220;      // pixels
constexpr int kTelNumberLength = 10;    // characters
constexpr int kSectionPixels = 12;      // Arial, bold
constexpr int kBlockCaptionPixels = 13; // Arial, bold
constexpr int kPhotoPixels = 16;        // the photo column's camera

// A blue bar of fixed height with a bold caption; with an empty caption, as in the information
// panel, it still takes its 20 pixels.
Panel *sectionHeader(const QString &caption, QWidget *parent)
{
    auto *header = new Panel(parent);
    header->setColor(Palette::color(Palette::TitleBlue));
    header->setCaption(caption);
    header->setFont(Palette::arial(kSectionPixels, true));
    header->setFixedHeight(kSectionHeight);
    return header;
}

// Every prompt in the form uses this bold field font, so the prompts line up in size with the
// fields beside them.
QLabel *prompt(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(Palette::arial(Palette::FieldPixels, true));
    return label;
}

// A prompt in the field's parent at row and column of form, the field beside it.
void addPromptedField(QGridLayout *form, int row, int column, const QString &text, QWidget *field)
{
    // The prompt takes the field's parent, so the field must already have its parent when this is
    // called.
    form->addWidget(prompt(text, field->parentWidget()), row, column);
    form->addWidget(field, row, column + 1);
}

// Address fields pass kAddressWidth (220) here and then loosen the fixed width with their own
// minimum and maximum; every other entry field stays at 90 pixels.
QLineEdit *entryField(QWidget *parent, int width = kFieldWidth)
{
    auto *edit = new QLineEdit(parent);
    edit->setFont(Palette::arial(Palette::FieldPixels));
    edit->setFixedWidth(width);
    return edit;
}

// Display fields for the lot's values: with no focus policy Tab passes them by, and their base
// colour is the palette's tooltip base rather than the usual white entry background.
DataFieldEdit *lotField(QWidget *parent)
{
    auto *edit = new DataFieldEdit(parent);
    edit->setFont(Palette::arial(Palette::FieldPixels, true));
    edit->setFixedWidth(kFieldWidth);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setFocusPolicy(Qt::NoFocus);
    QPalette colours = edit->palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::ToolTipBase));
    edit->setPalette(colours);
    return edit;
}

// Starts at "0", and the minimum width of 60 keeps the value column from collapsing while the text
// is short.
QLabel *valueLabel(QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("0"), parent);
    label->setFont(Palette::arial(Palette::FieldPixels, true));
    label->setMinimumWidth(60);
    return label;
}

} // namespace

// Needs RzPanel1, PNLTITLE and lblUser to exist before it runs. It must run before any handler
// that uses the members it creates.
void TfrmMakeBid::buildControls()
{
    setObjectName(QStringLiteral("frmMakeBid"));
    PNLTITLE->setCaption(QStringLiteral("BOD INGEVEN"));
    setWindowTitle(QStringLiteral("BOD INGEVEN"));
    // The user line answers a click with the end-buyer command.
    lblUser->installEventFilter(this);
    lblUser->setCursor(Qt::PointingHandCursor);

    // The static_cast takes for granted that RzPanel1 already has a QVBoxLayout; the three
    // sections are appended to it in order.
    auto *content = static_cast<QVBoxLayout *>(RzPanel1->layout());

    rzpBlok = new Panel(RzPanel1);
    rzpBlok->setObjectName(QStringLiteral("rzpBlok"));
    rzpBlok->setColor(Qt::white);
    rzpBlok->setProperty("tag", 1);
    rzpBlok->setFixedHeight(kBlockBarHeight);
    auto *block = new QHBoxLayout(rzpBlok);
    block->setContentsMargins(4, 0, 0, 0);
    auto *blockCaption =
        new QLabel(QStringLiteral(" ACTIEVE KWEKERS BINNEN HET GESELECTEERDE BLOK :"), rzpBlok);
    blockCaption->setFont(Palette::arial(kBlockCaptionPixels, true));
    block->addWidget(blockCaption);
    // The stretch pushes rzlActiefBlok to the right end of the bar, away from its caption.
    block->addStretch(1);
    rzlActiefBlok = new QLabel(rzpBlok);
    rzlActiefBlok->setFont(Palette::arial(kBlockCaptionPixels, true));
    // With auto fill on, a Window colour set in the label's palette is painted behind its text
    // across the bar's full 24 pixels.
    rzlActiefBlok->setAutoFillBackground(true);
    rzlActiefBlok->setFixedHeight(kBlockBarHeight);
    block->addWidget(rzlActiefBlok);
    content->addWidget(rzpBlok);

    // The frame around the grid tells whether it has the focus (navy) or not (white).
    auto *gridFrame = new Panel(RzPanel1);
    gridFrame->setObjectName(QStringLiteral("pnlGridFrame"));
    gridFrame->setProperty("tag", 1);
    gridFrame->setBorderSides(
        Panel::BorderSides(Panel::Left | Panel::Top | Panel::Right | Panel::Bottom));
    gridFrame->setBorderColor(Qt::white);
    auto *frameLayout = new QVBoxLayout(gridFrame);
    // The one-pixel margin leaves room for the frame's border to show around the grid.
    frameLayout->setContentsMargins(1, 1, 1, 1);
    cxGridSupply = new DataGrid(gridFrame);
    cxGridSupply->setObjectName(QStringLiteral("cxGridSupply"));
    frameLayout->addWidget(cxGridSupply);
    // Stretch 1 gives the grid all the height that the fixed block bar (24 px) and lower row (290
    // px) leave over.
    content->addWidget(gridFrame, 1);
    // The frame is the context object of both connections, so they go away with it; focusEntered
    // and focusLeft switch the border between navy and white.
    connect(cxGridSupply, &DataGrid::focusEntered, gridFrame,
            [gridFrame] { gridFrame->setBorderColor(Palette::color(Palette::FrameNavy)); });
    connect(cxGridSupply, &DataGrid::focusLeft, gridFrame,
            [gridFrame] { gridFrame->setBorderColor(Qt::white); });

    auto *lower = new QWidget(RzPanel1);
    // A fixed height keeps the three lower panels at 290 pixels however tall the window is; only
    // the grid grows.
    lower->setFixedHeight(kLowerHeight);
    auto *row = new QHBoxLayout(lower);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Stretch factors 3:4:3 make the bid panel the widest of the three; the builders run here,
    // before the grid columns and tab order below use their widgets.
    row->addWidget(buildLotPanel(), 3);
    row->addWidget(buildBidPanel(), 4);
    row->addWidget(buildInfoPanel(), 3);
    content->addWidget(lower);

    // The grid: one read-only row per lot, fitted to its width.
    addGridColumns(cxGridSupply,
                   {
                       {QString(), QStringLiteral("FotoGrootte"), 22},
                       {QStringLiteral("PARTIJ"), QStringLiteral("splid"), 60},
                       {QStringLiteral("AANT"), QStringLiteral("splboxes"), 45},
                       {QStringLiteral("INH"), QStringLiteral("splboxcontent"), 45},
                       {QStringLiteral("REST"), QStringLiteral("splRest"), 45},
                       {QStringLiteral("TOT"), QStringLiteral("spltotalamount"), 60},
                       {QStringLiteral("MAAT"), QStringLiteral("sizename"), 50},
                       {QStringLiteral("VERKOOP PRIJS"), QStringLiteral("splsaleprice"), 80,
                        GridColumn::DisplayKind::Currency},
                       // No filter: its list would name the growers of blind lots.
                       {.caption = QStringLiteral("KWEKER"),
                        .fieldName = QStringLiteral("Kweker2"),
                        .width = 140,
                        .filterable = false},
                       {QStringLiteral("GEVR"), QStringLiteral("bidaantal"), 45},
                       {QStringLiteral("PRIJS"), QStringLiteral("bidprijs"), 45},
                       {QStringLiteral("OF"), QStringLiteral("bidifif"), 30},
                       {QStringLiteral("MINIMUM"), QStringLiteral("splminamount"), 60},
                       {QStringLiteral("KLASSE"), QStringLiteral("conditionname"), 90},
                       {QStringLiteral("KWL"), QStringLiteral("splquality"), 60},
                       {QStringLiteral("FUST"), QStringLiteral("emballagename"), 70},
                       {QStringLiteral("DATUM"), QStringLiteral("splstartdate"), 75},
                       {QStringLiteral("MATCH"), QStringLiteral("splcatalognumber"), 50},
                       // A second column on the sale price needs a name of its own.
                       {.caption = QStringLiteral("KOST"),
                        .fieldName = QStringLiteral("splsaleprice"),
                        .width = 60,
                        .displayFormat = QStringLiteral(",0.00;-,0.00"),
                        .name = QStringLiteral("KOST"),
                        .alignment = Qt::AlignRight | Qt::AlignVCenter},
                       {QStringLiteral("BI"), QStringLiteral("Betrouwbaarheid"), 30},
                   });
    // Fields that become grid columns without being shown; they are added before HideBlindGrowers
    // runs below.
    addHiddenColumns(cxGridSupply, {"splauction", "Kweker", "splstatus", "splproducerid", "splsex",
                                    "spldivision", "splcultivar", "splcondition", "splsize",
                                    "TotalBids", "splBlind", "splIsSelect"});
    // The photo column maps the value "1" to a 16-pixel camera image.
    const int photo = cxGridSupply->columnByField(QStringLiteral("FotoGrootte"));
    cxGridSupply->setColumnImages(photo, {{QStringLiteral("1"), photoIcon(kPhotoPixels)}});
    // An empty value or "0" displays as nothing; any other value, such as "2", displays as "True".
    cxGridSupply->setColumnDisplayText(photo, [](int, const QString &text) {
        return text.isEmpty() || text == QLatin1String("0") ? QString() : QStringLiteral("True");
    });
    cxGridSupply->setFitToWidth(true);
    cxGridSupply->setGroupByBoxVisible(false);
    cxGridSupply->setFilterBoxVisible(false);
    // The inactive styles keep the selected row SelectionBlue with white text after the grid loses
    // focus, so the current lot stays marked while the user types in the fields below.
    GridStyles styles;
    styles.inactiveSelectedRow = Palette::color(Palette::SelectionBlue);
    styles.inactiveSelectedText = Qt::white;
    cxGridSupply->setStyles(styles);
    // The column indexes are kept in members for use outside this builder.
    m_lotColumn = cxGridSupply->columnByField(QStringLiteral("splid"));
    cxGridSupply->setColumnKeepWhole(m_lotColumn, true);
    // Looked up by name rather than by field, because two columns (VERKOOP PRIJS and KOST) share
    // the field splsaleprice.
    m_salePriceColumn = cxGridSupply->columnByName(QStringLiteral("splsaleprice"));
    m_restColumn = cxGridSupply->columnByField(QStringLiteral("splRest"));
    // Every cell drawn goes through cxGridSupplyDBTableView1CustomDrawCell, which can change its
    // style.
    cxGridSupply->setCellStyleHandler([this](const GridCellInfo &cell, GridCellStyle &style) {
        cxGridSupplyDBTableView1CustomDrawCell(cell, style);
    });
    // Called only after all columns, the hidden ones included, have been added.
    HideBlindGrowers(cxGridSupply, BlindGrowerHiding{});

    // The balloon shows the focused lot's conditions, wherever the mouse is in the column.
    JvHint1 = new BalloonHint(this);
    // One hint column, the quality column. The lambda ignores its GridHit and reads splquality
    // from lots() alone.
    m_hints.emplace(QList<LotHintColumn>{{cxGridSupply->columnByField(QStringLiteral("splquality")),
                                          QPoint(10, 150),
                                          [this](const GridHit &) {
                                              return QualityHintText(
                                                  LotValues(lots()).text(u"splquality"));
                                          }}},
                    false);

    // The menu is a child of the grid. With the custom policy, a right click reaches the lambda
    // below instead of any default menu.
    popGrid = new QMenu(cxGridSupply);
    cxGridSupply->setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested point is in grid coordinates, so it is mapped to global coordinates before the
    // menu pops up.
    connect(cxGridSupply, &QWidget::customContextMenuRequested, popGrid,
            [this](const QPoint &at) { popGrid->popup(cxGridSupply->mapToGlobal(at)); });

    // The entry fields' tab order: wanted, minimum, price, then the delivery fields.
    setTabOrder(edGewenstAantal, edMinimumGewenst);
    setTabOrder(edMinimumGewenst, edPrijs);
    // The delivery fields exist here only because buildBidPanel already ran above.
    setTabOrder(edPrijs, rzeAdres);
    setTabOrder(rzeAdres, rzePostcode);
    setTabOrder(rzePostcode, rzePlaats);
    setTabOrder(rzePlaats, rzeTelNr);
}

QWidget *TfrmMakeBid::buildLotPanel()
{
    // Created under RzPanel1; adding it to the lower row's layout moves it to that row.
    auto *panel = new QWidget(RzPanel1);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    column->addWidget(sectionHeader(QStringLiteral("PARTIJ GEGEVENS"), panel));

    // A layout without a parent; column->addLayout below adopts it.
    auto *form = new QGridLayout;
    form->setContentsMargins(6, 2, 6, 0);
    edMaxFust = lotField(panel);
    edMinFustAantal = lotField(panel);
    edFustInhoud = lotField(panel);
    addPromptedField(form, 0, 0, QStringLiteral("MAX FUST"), edMaxFust);
    addPromptedField(form, 1, 0, QStringLiteral("MIN FUST"), edMinFustAantal);
    addPromptedField(form, 2, 0, QStringLiteral("FUST INHOUD"), edFustInhoud);
    btnLastPrice = new QPushButton(QStringLiteral("OPVRAGEN LAATSTE BIEDPRIJS"), panel);
    btnLastPrice->setFont(Palette::arial(Palette::FieldPixels, true));
    btnLastPrice->setFocusPolicy(Qt::NoFocus);
    // The button spans the three field rows in column 2, and column 2's stretch lets it take all
    // the width the prompts and fields leave over.
    form->addWidget(btnLastPrice, 0, 2, 3, 1);
    form->setColumnStretch(2, 1);
    column->addLayout(form);

    cbKWL = new QCheckBox(QStringLiteral("Toon kwaliteit omschrijvingen"), panel);
    cbKWL->setToolTip(QStringLiteral("Automatisch ophalen van kwaliteitsomschrijving per "
                                     "geselecteerde partij."));
    cbKWL->setFocusPolicy(Qt::NoFocus);
    column->addWidget(cbKWL);
    // Disabled and empty at first; cbKWLClick enables it to match the check box and fills it
    // through ShowQualityDescription.
    memKwl = new QPlainTextEdit(panel);
    memKwl->setReadOnly(true);
    memKwl->setEnabled(false);
    memKwl->setFocusPolicy(Qt::NoFocus);
    memKwl->setFont(Palette::arial(Palette::FieldPixels));
    // Stretch 1 gives the description box whatever height the fixed rows above and the legend
    // below leave.
    column->addWidget(memKwl, 1);

    pnlLegend = new LotLegend(BidEntryLegend(), panel);
    // addCheckEntry pairs the two own-bid colours with a check box; cbBidINfoClick reloads the own
    // bid amounts when it is clicked.
    cbBidINfo = pnlLegend->addCheckEntry({Palette::OwnBidPlaced, Palette::OwnBidDefinitive},
                                         QStringLiteral("BOD GEPLAATST / DEFINITIEF"));
    // Starts checked, so the legend entry is on when the form opens.
    cbBidINfo->setChecked(true);
    cbBidINfo->setFocusPolicy(Qt::NoFocus);
    column->addWidget(pnlLegend);
    return panel;
}

QWidget *TfrmMakeBid::buildBidPanel()
{
    // pnlInsertBid is kept as a member and is also this builder's return value.
    pnlInsertBid = new Panel(RzPanel1);
    pnlInsertBid->setObjectName(QStringLiteral("pnlInsertBid"));
    auto *column = new QVBoxLayout(pnlInsertBid);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    column->addWidget(sectionHeader(QStringLiteral("BIEDING GEGEVENS"), pnlInsertBid));

    // pnlTrade is only sized and styled here; nothing in this builder gives it a caption.
    pnlTrade = new Panel(pnlInsertBid);
    pnlTrade->setObjectName(QStringLiteral("pnlTrade"));
    pnlTrade->setProperty("tag", 1);
    pnlTrade->setFont(Palette::arial(Palette::FieldPixels, true));
    pnlTrade->setFixedHeight(kSectionHeight);
    column->addWidget(pnlTrade);

    auto *form = new QGridLayout;
    form->setContentsMargins(6, 2, 6, 0);
    lblGewenstAantal = prompt(QStringLiteral("GEWENST AANTAL FUSTEN"), pnlInsertBid);
    edGewenstAantal = entryField(pnlInsertBid);
    edGewenstAantal->setObjectName(QStringLiteral("edGewenstAantal"));
    edMinimumGewenst = entryField(pnlInsertBid);
    edMinimumGewenst->setObjectName(QStringLiteral("edMinimumGewenst"));
    btnPrice = new QPushButton(pnlInsertBid);
    btnPrice->setFont(Palette::arial(Palette::FieldPixels, true));
    btnPrice->setFocusPolicy(Qt::NoFocus);
    // Hidden at first; UpdatePriceButton shows it only for an active lot with a sale price above 0
    // and the splauction flag, and btnPriceClick copies its text into edPrijs.
    btnPrice->hide();
    edPrijs = entryField(pnlInsertBid);
    edPrijs->setObjectName(QStringLiteral("edPrijs"));
    mapDecimalKeys(edPrijs);
    // The price button sits left of edPrijs, and the right alignment in cell (2, 1) keeps edPrijs
    // in line with the fields above when the button is hidden.
    auto *price = new QHBoxLayout;
    price->setSpacing(2);
    price->addWidget(btnPrice);
    price->addWidget(edPrijs);
    form->addWidget(lblGewenstAantal, 0, 0);
    form->addWidget(edGewenstAantal, 0, 1);
    addPromptedField(form, 1, 0, QStringLiteral("MINIMUM GEWENST"), edMinimumGewenst);
    form->addWidget(prompt(QStringLiteral("PRIJS PER 1000"), pnlInsertBid), 2, 0);
    form->addLayout(price, 2, 1, Qt::AlignRight);
    // This caption matches UnitsCaption, which edGewenstAantalChange prefixes to the computed
    // units.
    lblAantalEenheden = prompt(QStringLiteral("FUST INHOUD x FUSTEN = "), pnlInsertBid);
    lblTotaalPrijs = prompt(QStringLiteral("TOTAAL BEDRAG = "), pnlInsertBid);
    // The totals, the address fields and the right panel's prompts give way on a narrow screen
    // (1024 px): the texts wrap and the fields narrow, so the three panels fit side by side.
    for (QLabel *label : {lblAantalEenheden, lblTotaalPrijs})
        label->setWordWrap(true);
    // The units sit on the wanted-amount row and the total on the price row; column 2's stretch
    // gives both the spare width to wrap in.
    form->addWidget(lblAantalEenheden, 0, 2);
    form->addWidget(lblTotaalPrijs, 2, 2);
    form->setColumnStretch(2, 1);
    column->addLayout(form);

    // Hidden until edGewenstAantalChange finds a wanted amount above the lot's boxes; each change
    // hides it again first.
    lblAmountError = new QLabel(QString(Rules::InvalidAmount), pnlInsertBid);
    lblAmountError->setFont(Palette::arial(Palette::FieldPixels, true));
    lblAmountError->setStyleSheet(QStringLiteral("color: %1").arg(Palette::cssColor(Palette::Red)));
    lblAmountError->setWordWrap(true); // on a narrow screen it takes two lines
    lblAmountError->hide();
    column->addWidget(lblAmountError);

    column->addWidget(sectionHeader(QStringLiteral("AFLEVER GEGEVENS"), pnlInsertBid));
    auto *address = new QGridLayout;
    address->setContentsMargins(6, 2, 6, 0);
    rzeAdres = entryField(pnlInsertBid, kAddressWidth);
    rzePostcode = entryField(pnlInsertBid);
    rzePlaats = entryField(pnlInsertBid, kAddressWidth);
    rzeTelNr = entryField(pnlInsertBid);
    // Ten characters at most.
    rzeTelNr->setMaxLength(kTelNumberLength);
    // entryField fixed these at 220 pixels; the new minimum of 90 lets the layout shrink them
    // anywhere between 90 and 220.
    for (QLineEdit *edit : {rzeAdres, rzePlaats}) {
        edit->setMinimumWidth(kFieldWidth);
        edit->setMaximumWidth(kAddressWidth);
    }
    addPromptedField(address, 0, 0, QStringLiteral("ADRES"), rzeAdres);
    // Two prompt-and-field pairs per row, prompts in columns 0 and 2 and fields in 1 and 3; the
    // stretch on column 4 takes the spare width so the pairs stay packed to the left.
    addPromptedField(address, 0, 2, QStringLiteral("POSTCODE"), rzePostcode);
    addPromptedField(address, 1, 0, QStringLiteral("PLAATS"), rzePlaats);
    addPromptedField(address, 1, 2, QStringLiteral("TEL NR"), rzeTelNr);
    address->setColumnStretch(4, 1);
    column->addLayout(address);
    // The stretch keeps both sections at the top of the panel when it has more height than they
    // need.
    column->addStretch(1);
    return pnlInsertBid;
}

QWidget *TfrmMakeBid::buildInfoPanel()
{
    auto *panel = new QWidget(RzPanel1);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    // An empty caption still gives the bar, so this panel's first row lines up with the other two
    // panels.
    column->addWidget(sectionHeader(QString(), panel));

    auto *form = new QGridLayout;
    form->setContentsMargins(6, 2, 6, 0);
    // Each value label starts at "0"; UpdateBiedPercentage and UpdateBidInfoLabels write "--- %"
    // or "-" into them while their check box is off.
    rzlBiedPercentage = valueLabel(panel);
    cbBiedPercentage = new QCheckBox(panel);
    lblBidAmount = valueLabel(panel);
    cbGevraagd = new QCheckBox(panel);
    lblBidPrice = valueLabel(panel);
    for (QCheckBox *box : {cbBiedPercentage, cbGevraagd})
        box->setFocusPolicy(Qt::NoFocus);
    // Prompts here wrap because the value and check box columns must stay visible on a narrow
    // screen.
    const auto wrapping = [panel](const char *text) {
        QLabel *label = prompt(QString::fromLatin1(text), panel);
        label->setWordWrap(true);
        return label;
    };
    form->addWidget(wrapping("BIED PERCENTAGE BINNEN BLOK :"), 0, 0);
    form->addWidget(rzlBiedPercentage, 0, 1);
    form->addWidget(cbBiedPercentage, 0, 2);
    form->addWidget(wrapping("TOTAAL GEVRAAGD ACTIEVE PARTIJ :"), 1, 0);
    form->addWidget(lblBidAmount, 1, 1);
    form->addWidget(cbGevraagd, 1, 2);
    form->addWidget(wrapping("GEMIDDELDE BIEDPRIJS ACTIEVE PARTIJ :"), 2, 0);
    form->addWidget(lblBidPrice, 2, 1);
    // Column 3 is empty; its stretch keeps the value labels and check boxes next to their prompts.
    form->setColumnStretch(3, 1);
    column->addLayout(form);
    column->addStretch(1);

    btnPlaatsBod = new ActionButton(panel);
    btnPlaatsBod->setObjectName(QStringLiteral("btnPlaatsBod"));
    btnBiedingenOverzicht = new ActionButton(panel);
    for (ActionButton *button : {btnPlaatsBod, btnBiedingenOverzicht}) {
        button->setFont(Palette::arial(Palette::FieldPixels, true));
        // Both buttons fill the panel's width at a fixed height of at least 32 pixels, under the
        // stretch above, so they sit at the panel's bottom.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumHeight(32);
        column->addWidget(button);
    }
    // F1 moves the focus to its button before it writes the bid.
    btnPlaatsBod->setFocusPolicy(Qt::StrongFocus);
    return panel;
}
