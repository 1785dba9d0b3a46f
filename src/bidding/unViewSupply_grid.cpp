// The catalogue's grid: its columns' texts, colours, balloon hints, keys, focus and pop-up menu.

#include "bidding/photoicon.h"
#include "bidding/unViewSupply.h"

#include "data/runlogged.h"
#include "data/unBids.h"
#include "data/unDataSetRoutines.h"
#include "data/unSession.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/ui/action.h"
#include "platform/ui/balloonhint.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/gridnumberformat.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMenu>

namespace {

// The edge length in pixels of the photo column's icon.
constexpr int PhotoPixels = 16;

// "PRIJS": two decimals, at least five characters; nothing for no price.
QString priceText(const QVariant &value)
{
    // An unreadable value or zero gives an empty cell. For example, 3.5 is formatted as " 3.50",
    // padded to five characters, and its point is then replaced by the locale's decimal separator.
    bool ok = false;
    const double price = value.toDouble(&ok);
    if (!ok || price == 0)
        return {};
    QString text = QString::asprintf("%5.2f", price);
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return text;
}

// The comparison ignores case, so a layout column named "SPLID" matches "splid".
bool isField(const GridColumn &column, const char *field)
{
    return column.fieldName.compare(QLatin1String(field), Qt::CaseInsensitive) == 0;
}

} // namespace

// m_roles is rebuilt with exactly one entry per grid column, in column order, so the cell painter
// can index it by column. The hint tracker is rebuilt from the columns present now, which is why
// this runs again after a layout adds columns.
void TfrmViewSupply::bindColumns()
{
    DataGrid *grid = cxGridSupplyDBTableView1;
    m_roles.clear();
    QList<LotHintColumn> hints;
    QList<LotHintColumn> remarkHints;
    // Reads the hovered cell's displayed text, so the hints follow what the grid shows.
    const auto cellText = [grid](const GridHit &hit) {
        return grid->cellText(hit.row.displayRow, hit.column);
    };
    for (int c = 0; c < grid->columnCount(); ++c) {
        const GridColumn &column = grid->column(c);
        CellRole role = CellRole::Other;
        if (isField(column, "splid")) {
            role = CellRole::LotId;
        } else if (isField(column, "cultivarname")) {
            role = CellRole::Cultivar;
        } else if (isField(column, "splsaleprice")) {
            role = CellRole::Price;
            grid->setColumnDisplayText(c, [grid](int sourceRow, const QString &) {
                return priceText(grid->value(sourceRow, QStringLiteral("splsaleprice")));
            });
        } else if (isField(column, "splRest")) {
            role = CellRole::Rest;
        } else if (isField(column, "FotoGrootte")) {
            grid->setColumnImages(c, {{QStringLiteral("1"), photoIcon(PhotoPixels)}});
            // A nonzero FotoGrootte shows "True", and zero shows an empty cell.
            grid->setColumnDisplayText(c, [grid](int sourceRow, const QString &) {
                return grid->value(sourceRow, QStringLiteral("FotoGrootte")).toInt() != 0
                           ? QStringLiteral("True")
                           : QString();
            });
        } else if (isField(column, "splquality")) {
            hints.append({c, QPoint(10, 150), [cellText](const GridHit &hit) {
                              return QualityHintText(cellText(hit));
                          }});
        } else if (isField(column, "HandHeldRemark")) {
            remarkHints.append({c, QPoint(10, 10), [cellText](const GridHit &hit) {
                                    return HandHeldRemarkHintText(cellText(hit));
                                }});
        }
        // Columns without a special role get Other, which keeps the list aligned with the column
        // indexes.
        m_roles.append(role);
    }
    // Blind growers are hidden from both the column's filter list and its filter text.
    BlindGrowerHiding hiding;
    hiding.list = &BlindGrowers;
    hiding.filterList = true;
    hiding.filterText = true;
    HideBlindGrowers(grid, hiding);
    // The new tracker would start without a hovered row, so the previous hint row is carried over.
    const int hintRow = m_hints.HintRecordIndex;
    // Quality hints come before remark hints whatever the column order.
    m_hints = LotHintTracker(hints + remarkHints, true);
    m_hints.HintRecordIndex = hintRow;
}

// Only columns present in the current layout are right-aligned; a column can match at most one of
// the names.
void TfrmViewSupply::alignAmounts()
{
    DataGrid *grid = cxGridSupplyDBTableView1;
    for (int c = 0; c < grid->columnCount(); ++c) {
        const GridColumn &column = grid->column(c);
        for (const char *field :
             {"splboxes", "splboxcontent", "splRest", "spltotalamount", "splsaleprice"}) {
            if (isField(column, field))
                grid->setColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
}

// The styles are applied in this order, so each later step works on the style the earlier ones
// set. The direct-channel colour applies only when the auction flag is present and false.
void TfrmViewSupply::cxGridSupplyDBTableView1CustomDrawCell(const GridCellInfo &Cell,
                                                            GridCellStyle &Style)
{
    const LotRowState row = ReadLotRow(*cxGridSupplyDBTableView1, Cell.sourceRow);
    if (row.auction && !*row.auction)
        StyleDirectChannel(row, Cell.selected, Style);
    StyleOverList(row, Cell.selected, Style);
    // A column beyond m_roles, for example before bindColumns ran, counts as Other.
    const CellRole role = m_roles.value(Cell.column, CellRole::Other);
    if ((role == CellRole::Price || role == CellRole::Cultivar) && HasAuctionPrice(row))
        StyleAuctionPriceCell(Style);
    // Lot ids below 1 get no own-bid mark.
    if (role == CellRole::LotId && row.lotId >= 1)
        StyleOwnBidMark(BidMark.mark(row.lotId), Style);
    if (role == CellRole::Rest)
        StyleRestCell(row, Style);
}

void TfrmViewSupply::cxGridSupplyDBTableView1MouseMove(const GridHit &Hit)
{
    // The tracker decides from the hovered cell whether the balloon shows, moves or hides.
    RunQuiet([&] { LotHintTracker::apply(m_hints.mouseMoved(Hit), JvBalloonHint1); });
}

void TfrmViewSupply::cxGridSupplyDBTableView1KeyDown(QKeyEvent *Key)
{
    // Other keys are left unaccepted, so they keep the grid's own handling. Return and Enter both
    // place a bid.
    if (Key->key() != Qt::Key_Return && Key->key() != Qt::Key_Enter)
        return;
    Key->accept();
    RunLogged(QStringLiteral("TfrmViewSupply.acPlaatsBodExecute"),
              [this] { acPlaatsBodExecute(); });
}

bool TfrmViewSupply::lotRowFocused() const
{
    return cxGridSupplyDBTableView1->focusedRow().isData();
}

void TfrmViewSupply::cxGridSupplyDBTableView1FocusedRecordChanged()
{
    RunLogged(
        QStringLiteral("TfrmViewSupply.cxGridSupplyDBTableView1FocusedRecordChanged"), [this] {
            // Without any row there is no newly focused record: the commands stay.
            if (cxGridSupplyDBTableView1->focusedRow().kind == GridRowRef::Kind::None)
                return;
            // Group rows disable both commands. The photo command also needs FotoGrootte of at
            // least 1 on the focused row.
            const bool lot = lotRowFocused();
            acPlaatsBod->setEnabled(lot);
            const int row = cxGridSupplyDBTableView1->focusedSourceRow();
            acFoto->setEnabled(
                lot &&
                cxGridSupplyDBTableView1->value(row, QStringLiteral("FotoGrootte")).toInt() >= 1);
        });
}

void TfrmViewSupply::puSupplyPopup()
{
    // The items are reset first, so an inactive dataset or an empty result leaves them disabled
    // and at zero.
    miToonFoto->setEnabled(false);
    miPlaatsBod->setEnabled(false);
    miTotaalGevraagd->setText(QStringLiteral("TOTAAL GEVRAAGD : 0"));
    miGemiddeldeBiedprijs->setText(QStringLiteral("GEMIDDELDE BIEDPRIJS : 0"));
    Db::ClientDataSet &lots = dmXBQClient->tblSupplyFilteredKoper();
    if (!DataSetActive(&lots))
        return;
    const TSession &session = dmXBQClient->Session();
    const int endBuyer = session.SelectedEndBuyer().UserID();
    const TUser *user = session.LoggedInUser();
    Db::ClientDataSet &info = dmBids->spGetBidInfoPerSupply();
    info.close();
    // The bid info is for the dataset's current lot. The user is the chosen end buyer when above
    // 0, otherwise the logged-in user, otherwise 0; for example, end buyer 0 with user 17 gives
    // 17.
    info.params().paramByName(u"@SupplyID").setInteger(lots.fieldByName(u"splid").asInteger());
    info.params()
        .paramByName(u"@UserID")
        .setInteger(endBuyer > 0 ? endBuyer
                    : user       ? user->UserID()
                                 : 0);
    info.open();
    if (!info.isEmpty()) {
        const QString asked = info.fieldByName(u"GEBODEN").asString().trimmed();
        // The totals change only when GEBODEN is not blank after trimming. An average of 4.5 shows
        // as "4.50".
        if (!asked.isEmpty()) {
            miTotaalGevraagd->setText(QStringLiteral("TOTAAL GEVRAAGD : ") + asked);
            miGemiddeldeBiedprijs->setText(QStringLiteral("GEMIDDELDE BIEDPRIJS : ") +
                                           gridFormatNumber(QStringLiteral("0.00;-0.00"),
                                                            info.fieldByName(u"PRIJS").asFloat()));
        }
    }
    // The query is closed after reading, so each popup opens it fresh.
    info.close();
    // Placing a bid is offered whenever the dataset is active, and the photo item only when the
    // current record has a photo size.
    miToonFoto->setEnabled(lots.fieldByName(u"FotoGrootte").asInteger() > 0);
    miPlaatsBod->setEnabled(true);
}
