/*
 * Shows the last realised average prices of one cultivar in one size in a frameless dialog whose
 * grid sits inside a navy frame. The constructor builds the grid and binds it through a model to
 * the data module's spGetLastPriceCultivarSize dataset. LoadPrices then reopens that procedure
 * with the window's two ids. ShowLastPricePerCultivarSize creates the window, loads the prices and
 * shows the window modally only when the dataset came back active, otherwise a warning, and closes
 * the dataset again after either outcome.
 */
#include "bidding/unLastPricePerCultivarSize.h"

#include "common/chrome.h"
#include "common/openwindow.h"
#include "common/unProgress.h"
#include "common/unWarningMessage.h"
#include "data/runlogged.h"
#include "data/unDataSetRoutines.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/gridcolumntable.h"
#include "platform/ui/panel.h"

#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int FrameWidth = 2; // pixels of the navy frame

// A column of the list: neither filtered nor grouped.
GridColumnLine listColumn(const char *caption, const char *field, int width,
                          GridColumn::DisplayKind kind = GridColumn::DisplayKind::Text,
                          bool visible = true)
{
    // Every column built here is neither filterable nor groupable; only caption, field, width,
    // kind and visibility vary.
    return {.caption = QString::fromLatin1(caption),
            .fieldName = QString::fromLatin1(field),
            .width = width,
            .kind = kind,
            .visible = visible,
            .filterable = false,
            .groupable = false};
}

} // namespace

TfrmLastPricePerCultivarSize::TfrmLastPricePerCultivarSize(int CultivarID, int SizeID,
                                                           QWidget *parent)
    : ViewerFrame(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_cultivarID(CultivarID)
    , m_sizeID(SizeID)
{
    buildControls();
    // The caption names F12, while Return is the key given to the command here.
    addCloseCommand(QStringLiteral("F12 : SLUITEN"), {QKeySequence(Qt::Key_Return)});
    bindData();
}

void TfrmLastPricePerCultivarSize::buildControls()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pnlFrame = new Panel(this);
    pnlFrame->setColor(Palette::color(Palette::FrameNavy));
    outer->addWidget(pnlFrame);
    // buildFrame gives back the layout inside the frame that the grid is added to.
    QVBoxLayout *column = buildFrame(
        pnlFrame, kSize, QStringLiteral("LAATST GEREALISEERDE BIEDPRIJS PER 1000 (GEMIDDELD)"),
        FrameWidth);
    cxGridLastPrice = new DataGrid(pnlFrame);
    cxGridLastPrice->setGroupByBoxVisible(false);
    cxGridLastPrice->setFitToWidth(true);
    GridStyles styles;
    styles.text = Palette::color(Palette::Black);
    // Even and odd rows are both white, so the list has no banding; only the selected row is
    // coloured.
    styles.evenRow = Palette::color(Palette::White);
    styles.oddRow = Palette::color(Palette::White);
    styles.selectedRow = Palette::color(Palette::LastPriceSelected);
    styles.selectedText = Palette::color(Palette::Black);
    cxGridLastPrice->setStyles(styles);
    using Kind = GridColumn::DisplayKind;
    // The average is right-aligned with two decimals: 123.4 shows as 123.40.
    GridColumnLine price = listColumn("GEMIDDELDE BIEDPRIJS PER 1000", "AvgPrice", 200);
    price.alignment = Qt::AlignRight | Qt::AlignVCenter;
    price.displayFormat = QStringLiteral("0.00");
    addGridColumns(cxGridLastPrice,
                   {
                       listColumn("DATUM", "COLUMN1", 90, Kind::Date),
                       listColumn("CULTIVAR", "cltDescription", 170),
                       listColumn("MAAT", "szeDescription", 90),
                       listColumn("KLASSE", "cndDescription", 140),
                       price,
                       listColumn("splCultivar", "splCultivar", 60, Kind::Text, false),
                       listColumn("splSize", "splSize", 60, Kind::Text, false),
                       listColumn("splCondition", "splCondition", 60, Kind::Text, false),
                   });
    // Stretch factor 1 lets the grid take all the height the frame leaves.
    column->addWidget(cxGridLastPrice, 1);
}

void TfrmLastPricePerCultivarSize::bindData()
{
    // The model is a child of the window, while the dataset it shows belongs to the data module
    // and outlives the window.
    m_model = new Db::DataSetModel(&dmXBQClient->spGetLastPriceCultivarSize(), this);
    cxGridLastPrice->setModel(m_model);
}

void TfrmLastPricePerCultivarSize::LoadPrices()
{
    const QString text = QStringLiteral("TRANSACTIE GEGEVENS WORDEN OPGEVRAAGD...");
    // The same text is shown before and after the load, with the second number going from 0 to 1.
    ShowProgress(1, 0, text);
    RunQuiet([this] {
        Db::ClientDataSet &prices = dmXBQClient->spGetLastPriceCultivarSize();
        // Closed first so that the next open runs the procedure with the new parameters.
        prices.close();
        prices.params().paramByName(u"@CultivarID").setInteger(m_cultivarID);
        prices.params().paramByName(u"@SizeID").setInteger(m_sizeID);
        prices.open();
    });
    // Also reached after a failed load, since RunQuiet stops the failure inside it.
    ShowProgress(1, 1, text);
}

void ShowLastPricePerCultivarSize(int CultivarID, int SizeID)
{
    RunQuiet([&] {
        // The unique_ptr destroys the window when the block ends, after the modal display or the
        // warning.
        const auto window = std::make_unique<TfrmLastPricePerCultivarSize>(CultivarID, SizeID);
        window->LoadPrices();
        Db::ClientDataSet &prices = dmXBQClient->spGetLastPriceCultivarSize();
        // Whether prices were found is judged only by whether the dataset is open after the load.
        if (DataSetActive(&prices)) {
            ShowStyledModal(window.get(), OpenAs::Normal);
        } else {
            ShowWarningMessage(
                QStringLiteral("Geen transacties gevonden voor de gekozen \"Cultivar-Maat\""),
                false);
        }
        // Closed in both branches, so the next call starts from a closed dataset.
        prices.close();
    });
}
