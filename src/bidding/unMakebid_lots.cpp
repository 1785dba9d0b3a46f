/*
 * Filters the lot grid to the block of the current row, prepares the bid window and keeps the bid
 * fields, the trade panel and the block label in step with whichever lot has the focus.
 * InitMakeBid runs the filter first, then the focus handler, the block label, the delivery address
 * and the own amounts. It keeps m_initialising set meanwhile, so the focus handler does not skip
 * its first lot. m_ownBidAmount holds, per lot id, what this user has bid, and the cell painter
 * reads it to mark the lot column. Enter and double click in the grid move the focus to the wanted
 * amount.
 */
#include "bidding/unMakebid.h"

#include "bidding/unSupplyPhotoOverview.h"
#include "common/palette.h"
#include "common/unInputBoxFloat.h"
#include "data/runlogged.h"
#include "data/unDataSetRoutines.h"
#include "data/unclientdatamodule.h"
#include "lots/lotrows.h"
#include "platform/db/clientdataset.h"
#include "platform/ui/action.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/elidedlabel.h"
#include "platform/ui/gridnumberformat.h"
#include "platform/ui/panel.h"

#include <QLabel>
#include <QLineEdit>

// The block of lots: its filter, the window's preparation, the own amounts per lot, what follows
// the focused lot, the grid's keys and clicks, and the photos.

namespace {

// The focus handler compares splemballage with this: a value of 9995 or more drops "FUSTEN" from
// the amount label and hides lblAantalEenheden.
constexpr int kLargeEmballage = 9995; // packaging codes from here on ask for no units line

} // namespace

// The filter text is built from the key of the current row, so the dataset must stand on a lot of
// the wanted block before the call.
void TfrmMakeBid::ApplyBlockFilter()
{
    cxGridSupply->beginUpdate();
    RunLogged(QStringLiteral("BuildFilter Exception"), [this] {
        const QString filter = BlockFilterText(m_catalogueKind, BlockKey::ofCurrentRow(lots()));
        SetDataSetFilter(&lots(), filter, true);
    });
    cxGridSupply->endUpdate();
    UpdateBiedPercentage(true);
}

void TfrmMakeBid::InitMakeBid()
{
    // While set, the focus handler runs even when the focused lot equals m_handledLotID.
    m_initialising = true;
    m_originalEndBuyerID = 0;
    RunQuiet([this] {
        ApplyBlockFilter();
        // The handler follows the focused lot of the block from the start.
        cxGridSupplyDBTableView1FocusedRecordChanged();
        // An empty field shows as "onbekend", so the label always has three parts: sex "R", empty
        // division and cultivar "X" give "BLOK = R - onbekend - X".
        const auto name = [this](const char16_t *field) {
            const QString text = lots().fieldByName(field).asString();
            return text.isEmpty() ? QStringLiteral("onbekend") : text;
        };
        const QString block = QStringLiteral("BLOK = ") + name(u"sexname") + QStringLiteral(" - ") +
                              name(u"divisionname") + QStringLiteral(" - ") + name(u"cultivarname");
        rzlActiefBlok->setText(QLatin1Char(' ') + block.trimmed() + QLatin1Char(' '));
        lblBidAmount->setText(QStringLiteral("0"));
        lblBidPrice->setText(QStringLiteral("0"));
        FillDeliveryAddress();
        LoadOwnBidAmounts();
        m_initialising = false;
        SetUserLine(lblUser->text().toUpper());
    });
    // Cleared again outside the block, so a block that stopped before its own reset and still
    // returned leaves the window out of preparation.
    m_initialising = false;
}

// Walks every lot of the filtered dataset and asks BidAmountBySupplyBuyer for the logged-in user's
// amount per splid; a lot with a null splid gets no entry. A negative remembered id means no lot
// had the focus, and then nothing is located.
void TfrmMakeBid::LoadOwnBidAmounts()
{
    Db::ClientDataSet &ds = lots();
    const int remembered = focusedLotID();
    const int user = loggedInUserID();
    // Controls are off during the walk so the grid does not follow each first and next; the walk
    // ends past the last row, hence the locate afterwards.
    ds.disableControls();
    RunQuiet([&] {
        for (ds.first(); !ds.eof(); ds.next()) {
            const Db::Field id = ds.fieldByName(u"splid");
            if (!id.isNull())
                m_ownBidAmount.insert(int(id.asInteger()),
                                      BidAmountBySupplyBuyer(int(id.asInteger()), user));
        }
        if (remembered >= 0)
            ds.locate(QStringLiteral("splid"), {remembered});
    });
    ds.enableControls();
    RunQuiet([&] {
        if (isVisible())
            refreshGrid();
        UpdatePriceButton();
        // Located once more after the controls are back, so the grid's focus lands on the
        // remembered lot.
        if (remembered >= 0)
            LocateKey(&ds, QStringLiteral("splid"), remembered);
    });
}

void TfrmMakeBid::cxGridSupplyDBTableView1FocusedRecordChanged()
{
    RunLogged(QStringLiteral("TfrmMakeBid.cxGridSupplyDBTableView1FocusedRecordChanged Exception"),
              [this] {
                  // When the dataset has fewer than two rows the handler always runs, so
                  // re-entering the only lot still resets the fields.
                  const int lot = focusedLotID();
                  // Moving onto the lot that had the focus changes nothing.
                  if (!m_initialising && lots().recordCount() >= 2 && lot == m_handledLotID)
                      return;
                  // Recorded before the active check, so the skip above also holds for a lot seen
                  // while the dataset was inactive.
                  m_handledLotID = lot;
                  if (!lotsActive())
                      return;
                  const LotValues values(lots());
                  // A missing or unreadable packaging reads as -1 and leaves both labels as they
                  // were; 12 gives "GEWENST AANTAL FUSTEN" with units shown, 9995 gives "GEWENST
                  // AANTAL" with units hidden.
                  const int emballage = ReadWholeNumber(values.text(u"splemballage")).value_or(-1);
                  if (emballage > 0) {
                      const bool large = emballage >= kLargeEmballage;
                      lblGewenstAantal->setText(large ? QStringLiteral("GEWENST AANTAL")
                                                      : QStringLiteral("GEWENST AANTAL FUSTEN"));
                      lblAantalEenheden->setVisible(!large);
                  }
                  // A negative lot id stops after the labels and leaves the bid fields untouched.
                  if (lot < 0)
                      return;
                  acPicture->setEnabled(values.number(u"FotoGrootte") > 0);
                  acPlaatsBod->setEnabled(true);
                  // Both fields are reset and enabled before showChannel, which may write the sale
                  // price into edPrijs, read it back and lock the price or minimum; the order
                  // decides the channel.
                  edGewenstAantal->setText(QStringLiteral("0"));
                  edPrijs->setText(QStringLiteral("0"));
                  UpdateBiedPercentage(false);
                  UpdateBidInfoLabels(false);
                  edMinimumGewenst->setEnabled(true);
                  edPrijs->setEnabled(true);
                  showChannel(values);
                  if (isVisible() && cxGridSupply->isAncestorOf(focusWidget()))
                      refreshGrid();
                  setBlockLabelColour();
                  ShowQualityDescription();
                  UpdatePriceButton();
              });
}

// For a non-auction lot a positive sale price goes into edPrijs. The channel is then Select with
// the price locked, a bid request while edPrijs still reads 0, or direct with price; each of these
// locks the minimum. An auction lot shows the panel only with a sale price. Example: non-auction,
// not Select, sale price 0 leaves edPrijs at "0", which gives BidRequested.
void TfrmMakeBid::showChannel(const LotValues &values)
{
    const double salePrice = values.number(u"splsaleprice");
    if (!values.flag(u"splauction")) {
        if (salePrice > 0)
            edPrijs->setText(gridFormatNumber(QStringLiteral("#.00"), salePrice));
        SalesChannel channel = SalesChannel::DirectWithPrice;
        int colour = Palette::DirectPriceRow;
        if (values.flag(u"splIsSelect")) {
            channel = SalesChannel::Select;
            colour = Palette::SelectRow;
            edPrijs->setEnabled(false);
        } else if (ReadFloat(edPrijs->text()).value_or(0) == 0) {
            channel = SalesChannel::BidRequested;
            colour = Palette::BidRequestedRow;
        }
        pnlTrade->setCaption(SalesChannelPanelName(channel));
        pnlTrade->setColor(Palette::color(colour));
        edMinimumGewenst->setEnabled(false);
        pnlTrade->show();
    } else if (salePrice == 0) {
        pnlTrade->hide();
    } else {
        pnlTrade->setCaption(SalesChannelPanelName(SalesChannel::AuctionWithPrice));
        pnlTrade->setColor(Palette::color(Palette::AuctionPriceCell));
        pnlTrade->show();
    }
}

void TfrmMakeBid::cxGridSupplyDBTableView1CustomDrawCell(const GridCellInfo &Cell,
                                                         GridCellStyle &Style) const
{
    const LotRowState row = ReadLotRow(*cxGridSupply, Cell.sourceRow);
    // Only auction rows get the channel, auction-price, over-list and rest styles, in this order;
    // the own-bid mark goes on the lot column of every row.
    if (row.auction) {
        StyleDirectChannel(row, Cell.selected, Style);
        if (Cell.column == m_salePriceColumn && HasAuctionPrice(row))
            StyleAuctionPriceCell(Style);
        StyleOverList(row, Cell.selected, Style);
        if (Cell.column == m_restColumn)
            StyleRestCell(row, Style);
    }
    if (Cell.column == m_lotColumn)
        StyleOwnBidMark(OwnBidAmount(row.lotId), Style);
}

void TfrmMakeBid::cxGridSupplyMouseMove(const GridHit &Hit)
{
    // No hints while a bid is being placed, and none before m_hints exists.
    if (m_hintsSuppressed)
        return;
    if (m_hints)
        LotHintTracker::apply(m_hints->mouseMoved(Hit), JvHint1);
}

void TfrmMakeBid::setBlockLabelColour()
{
    // The auction-price colour only for an active auction lot with a positive sale price; an
    // inactive dataset or any other lot gives the plain colour.
    const bool pricedAuction = lotsActive() && LotValues(lots()).flag(u"splauction") &&
                               LotValues(lots()).number(u"splsaleprice") > 0;
    QPalette colours = rzlActiefBlok->palette();
    colours.setColor(QPalette::Window, Palette::color(pricedAuction ? Palette::AuctionPriceCell
                                                                    : Palette::BlockPlain));
    rzlActiefBlok->setPalette(colours);
}

void TfrmMakeBid::cxGridSupplyDBTableView1KeyDown(QKeyEvent *Key)
{
    // Other keys pass on untouched; Return and Enter are consumed and act as a double click.
    if (Key->key() != Qt::Key_Return && Key->key() != Qt::Key_Enter)
        return;
    Key->accept();
    cxGridSupplyDBTableView1DblClick();
}

void TfrmMakeBid::cxGridSupplyDBTableView1DblClick()
{
    if (edGewenstAantal->isEnabled() && edGewenstAantal->isVisible())
        edGewenstAantal->setFocus();
}

void TfrmMakeBid::cxGridSupplyDBTableView1CellClick()
{
    // Only repaints when the focus is inside the grid.
    if (isVisible() && cxGridSupply->isAncestorOf(focusWidget()))
        refreshGrid();
}

void TfrmMakeBid::cxGridSupplyEnter()
{
    refreshGrid();
}

void TfrmMakeBid::cxGridSupplyExit()
{
    refreshGrid();
}

void TfrmMakeBid::acPictureExecute()
{
    // Nothing happens without an active lot dataset.
    if (lotsActive())
        ShowSupplyPhotos(focusedLotID());
}

void TfrmMakeBid::ShowSupplyPhotos(int SupplyID)
{
    // The focused lot's id also makes the title, e.g. 1234 gives "PARTIJ 1234".
    ShowSupplyPhotoOverview(QStringLiteral("TfrmMakeBid.ShowSupplyPhotos Exception"), SupplyID,
                            QStringLiteral("PARTIJ ") + QString::number(SupplyID));
}
