/*
 * Tests the lot-row helpers of the catalogue grids: sales channel and row colours, over-list, rest
 * and own-bid marks, hiding of blind growers in a DataGrid, the remark hint text, the balloon hint
 * tracker and the legends. Grid tests build a QStandardItemModel whose header texts are the field
 * names, so grid columns bind to it by field name. Colour expectations go through Palette::color,
 * and an invalid QColor means no colour was set.
 */
#include "lots/lotrows.h"

#include "common/palette.h"
#include "platform/ui/balloonhint.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/gridlayout.h"

#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace {

// Lots as the lot dataset's item model shows them: field names as header texts.
struct Lot
{
    int splid;
    // The flags are QVariant so a lot can leave them empty.
    QVariant auction;
    QVariant isSelect;
    double price;
    int status;
    int rest;
    const char *grower;
    bool blind;
};

std::unique_ptr<QStandardItemModel> lotModel(const QList<Lot> &lots)
{
    // Nine columns, with the grower in both Kweker and Kweker2 so a layout showing the second
    // field gets a real name to hide.
    auto model = std::make_unique<QStandardItemModel>(int(lots.size()), 9);
    model->setHorizontalHeaderLabels({"splid", "splauction", "splIsSelect", "splsaleprice",
                                      "splstatus", "splRest", "Kweker", "Kweker2", "splBlind"});
    for (int r = 0; r < lots.size(); ++r) {
        const Lot &l = lots.at(r);
        const QVariantList values = {l.splid,
                                     l.auction,
                                     l.isSelect,
                                     l.price,
                                     l.status,
                                     l.rest,
                                     QString::fromLatin1(l.grower),
                                     QString::fromLatin1(l.grower),
                                     l.blind};
        // Values go in EditRole, one per header label in the same order.
        for (int c = 0; c < values.size(); ++c)
            model->setData(model->index(r, c), values.at(c), Qt::EditRole);
    }
    return model;
}

// Only caption, field and width are set; everything else keeps GridColumn's defaults.
GridColumn column(const QString &caption, const QString &field)
{
    GridColumn c;
    c.caption = caption;
    c.fieldName = field;
    c.width = 80;
    return c;
}

QColor color(int number)
{
    return Palette::color(number);
}

} // namespace

// Every channel and state, with the colours the direct-channel step gives a row that is and is
// not selected; empty flags count as no channel (splauction) and as not Select (splIsSelect).
TEST(LotRows, ChannelsAndTheirRowColours)
{
    // A null QVariant marks an empty flag; the loop then leaves that LotRowState field at its
    // default.
    const QVariant empty;
    // An auction lot is Auction, or AuctionWithPrice with a positive price; without auction,
    // isSelect gives Select, else a non-zero price (even -2) gives DirectWithPrice and 0 gives
    // BidRequested; an empty auction flag gives None. Auction and None rows get no colour from the
    // direct-channel step.
    struct Case
    {
        QVariant auction;
        QVariant isSelect;
        double price;
        SalesChannel channel;
        int plain;    // background, not selected; -1 none
        int selected; // background when selected; -1 none
        int selectedText;
        const char *panel;
    } cases[] = {
        {true, false, 0, SalesChannel::Auction, -1, -1, -1, ""},
        {true, true, 12.5, SalesChannel::AuctionWithPrice, -1, -1, -1, "VEILING && PRIJS"},
        {true, false, -3, SalesChannel::Auction, -1, -1, -1, ""},
        {false, true, 0, SalesChannel::Select, Palette::SelectRow, Palette::SelectRowSelected,
         Palette::White, "ZELMAR SELECT"},
        {false, empty, 7, SalesChannel::DirectWithPrice, Palette::DirectPriceRow,
         Palette::DirectPriceRowSelected, Palette::Black, "ZELMAR DIRECT"},
        {false, false, -2, SalesChannel::DirectWithPrice, Palette::DirectPriceRow,
         Palette::DirectPriceRowSelected, Palette::Black, "ZELMAR DIRECT"},
        {false, empty, 0, SalesChannel::BidRequested, Palette::BidRequestedRow,
         Palette::BidRequestedRowSelected, Palette::Black, "BOD GEVRAAGD"},
        {empty, true, 5, SalesChannel::None, -1, -1, -1, ""},
    };
    for (const Case &c : cases) {
        LotRowState row;
        if (!c.auction.isNull())
            row.auction = c.auction.toBool();
        if (!c.isSelect.isNull())
            row.isSelect = c.isSelect.toBool();
        row.salePrice = c.price;
        // The label names the case as auction/select/price in failure messages.
        const auto label = QStringLiteral("%1/%2/%3")
                               .arg(c.auction.toString(), c.isSelect.toString())
                               .arg(c.price)
                               .toStdString();
        EXPECT_EQ(LotSalesChannel(row), c.channel) << label;
        // The auction-with-price panel name doubles the ampersand so a Qt label shows a single &
        // instead of a mnemonic.
        EXPECT_EQ(SalesChannelPanelName(c.channel), QString::fromLatin1(c.panel)) << label;
        // Each row is styled twice, unselected and selected, into fresh styles so nothing carries
        // over between the two.
        GridCellStyle plain;
        StyleDirectChannel(row, false, plain);
        GridCellStyle selected;
        StyleDirectChannel(row, true, selected);
        EXPECT_EQ(plain.background, c.plain < 0 ? QColor() : color(c.plain)) << label;
        EXPECT_EQ(selected.background, c.selected < 0 ? QColor() : color(c.selected)) << label;
        // Only the selected style's text colour is checked: white on Select rows, black on the
        // direct rows.
        EXPECT_EQ(selected.text, c.selectedText < 0 ? QColor() : color(c.selectedText)) << label;
    }
}

TEST(LotRows, StatesAndMarks)
{
    LotRowState overList;
    overList.status = 3;
    GridCellStyle style;
    // The same style object is reused: the selected call must leave the background unset, the
    // unselected one sets the over-list colour.
    StyleOverList(overList, true, style);
    EXPECT_FALSE(style.background.isValid()); // the selected row keeps the selection
    StyleOverList(overList, false, style);
    EXPECT_EQ(style.background, color(Palette::OverListRow));

    // Only a positive rest colours the cell; 0 and -1 leave it unset.
    for (const int rest : {0, -1, 2}) {
        LotRowState row;
        row.rest = rest;
        GridCellStyle cell;
        StyleRestCell(row, cell);
        EXPECT_EQ(cell.background, rest > 0 ? color(Palette::RestCell) : QColor()) << rest;
    }
    const auto lot = [](bool auction, double price) {
        LotRowState row;
        row.auction = auction;
        row.salePrice = price;
        return row;
    };
    // An auction price needs both the auction flag and a price above zero.
    EXPECT_FALSE(HasAuctionPrice(lot(false, 5)));
    EXPECT_FALSE(HasAuctionPrice(lot(true, 0)));
    EXPECT_TRUE(HasAuctionPrice(lot(true, 0.01)));

    // Marks are kept by id, so a lot id past a million keeps its mark; 0 clears a mark.
    OwnBidMarks marks;
    // Setting 7 to 0 removes it, so 1000001 and 8 remain, 2 entries, and an id without a mark
    // reads 0.
    marks.set(1000001, 1);
    marks.set(7, -1);
    marks.set(8, -250);
    marks.set(7, 0);
    EXPECT_EQ(marks.mark(1000001), 1);
    EXPECT_EQ(marks.mark(7), 0);
    EXPECT_EQ(marks.size(), 2);
    // Positive marks, 1 and 250, shade as definitive, -1 as placed, and 0 leaves no colour.
    const struct
    {
        int mark;
        QColor background;
    } shades[] = {{1, color(Palette::OwnBidDefinitive)},
                  {250, color(Palette::OwnBidDefinitive)},
                  {-1, color(Palette::OwnBidPlaced)},
                  {0, QColor()}};
    for (const auto &s : shades) {
        GridCellStyle cell;
        StyleOwnBidMark(s.mark, cell);
        EXPECT_EQ(cell.background, s.background) << s.mark;
    }
}

// A blind lot's grower is shown nowhere: not in either grower column, not in a grower column a
// restored layout adds, not in the filter lists (compared without case), not in group rows.
TEST(LotRows, BlindGrowersStayHidden)
{
    // Lot 2 is blind; lot 3 carries the same grower name in lower case without being blind, and
    // that name must still be missing from the filter lists because names compare without case.
    const auto model = lotModel({
        {1, true, false, 0, 1, 0, "Jansen", false},
        {2, true, false, 0, 1, 0, "DE VRIES", true},
        {3, false, false, 5, 1, 0, "de vries", false},
        {4, false, true, 0, 1, 0, "Smit", false},
    });
    DataGrid grid;
    grid.addColumn(column(QStringLiteral("PARTIJ"), QStringLiteral("splid")));
    const int grower = grid.addColumn(column(QStringLiteral("KWEKER"), QStringLiteral("Kweker")));
    // A second, hidden grower column on the same field is named Kweker_2 and must be covered as
    // well.
    GridColumn second = column(QStringLiteral("KWEKER"), QStringLiteral("Kweker"));
    second.name = QStringLiteral("Kweker_2");
    second.visible = false;
    const int hidden = grid.addColumn(second);
    grid.setModel(model.get());
    BlindGrowerList blind;
    // filterList and filterText are on, so the filter value lists and the filter text are covered
    // too.
    const BlindGrowerHiding hiding{.list = &blind, .filterList = true, .filterText = true};
    // Called once after the model is set and again after the layout is applied, so the column the
    // layout adds is covered.
    HideBlindGrowers(&grid, hiding);

    // A layout file that shows a column on the second grower field.
    GridLayoutState state = grid.layoutState();
    // The layout adds a column on the Kweker2 field that the grid did not have before.
    GridLayoutState::Column copy;
    copy.name = QStringLiteral("growercopy");
    copy.caption = QStringLiteral("KW");
    copy.fieldName = QStringLiteral("Kweker2");
    copy.width = 60;
    copy.position = 9;
    state.columns.append(copy);
    grid.applyLayoutState(state);
    HideBlindGrowers(&grid, hiding);
    const int added = grid.columnByName(QStringLiteral("growercopy"));
    ASSERT_GE(added, 0);

    // In every grower column, row 1 (the blind lot) shows empty while row 0 shows its grower;
    // filter values lack the blind name in any case but keep the other growers.
    for (const int c : {grower, hidden, added}) {
        EXPECT_EQ(grid.displayText(1, c), QString()) << c;
        EXPECT_EQ(grid.displayText(0, c), QStringLiteral("Jansen")) << c;
        const QStringList values = grid.filterValues(c);
        EXPECT_FALSE(values.contains(QStringLiteral("de vries"), Qt::CaseInsensitive))
            << values.join(u',').toStdString();
        EXPECT_TRUE(values.contains(QStringLiteral("Smit")));
    }
    // The list finds the name in any case and holds it once, after two calls and two grower
    // fields.
    EXPECT_TRUE(blind.IsBlindGrower(QStringLiteral("De Vries")));
    EXPECT_EQ(blind.names().size(), 1);

    // Filtering on the blind name must not put it into the filter text.
    grid.setColumnFilterValues(grower, {QStringLiteral("de vries")});
    EXPECT_FALSE(grid.filterText().contains(QStringLiteral("vries"), Qt::CaseInsensitive))
        << grid.filterText().toStdString();
    grid.clearFilter();

    // Grouping by grower makes group rows; none of their column-0 captions may show the blind
    // name.
    grid.groupBy(grower);
    for (int r = 0; r < grid.displayRowCount(); ++r) {
        if (grid.displayRow(r).isGroup()) {
            EXPECT_FALSE(grid.cellText(r, 0).contains(QStringLiteral("VRIES")))
                << grid.cellText(r, 0).toStdString();
        }
    }
}

TEST(LotRows, HandHeldRemarkHint)
{
    // Spaces are removed and commas become line breaks; a blank remark gives an empty text.
    EXPECT_EQ(HandHeldRemarkHintText(QStringLiteral(" NAT GEOGST, ROT,x y z ")),
              QStringLiteral("NATGEOGST\nROT\nxyz"));
    EXPECT_EQ(HandHeldRemarkHintText(QStringLiteral("   ")), QString());
}

// The balloon follows the mouse as the catalogue's does: once per row, off the cells it is
// cancelled and the row forgotten; the other windows leave it on cells that show no hint.
TEST(LotRows, HintTrackerShowsOncePerRow)
{
    // Builds a data-row hit whose display and source rows are equal, at (40, 30) unless given.
    const auto hit = [](int row, int column, QPoint at = {40, 30}) {
        GridHit h;
        h.row.kind = GridRowRef::Kind::Data;
        h.row.displayRow = row;
        h.row.sourceRow = row;
        h.column = column;
        h.position = at;
        return h;
    };
    // Each hint column has a number, a point added to the mouse position to place the balloon, and
    // a text function: (40, 30) plus (10, 150) gives (50, 180). Column 6 has nothing to say on row
    // 3.
    const QList<LotHintColumn> columns = {
        {6, {10, 150}, [](const GridHit &h) { return h.row.displayRow == 3 ? QString() : "A"; }},
        {17, {10, 10}, [](const GridHit &) { return QStringLiteral("KK"); }},
    };
    using Kind = LotHintAction::Kind;
    // The catalogue tracker, created with true, starts on row 0 as the hinted row, so the first
    // move over row 0 keeps instead of showing.
    LotHintTracker catalogue(columns, true);
    EXPECT_EQ(catalogue.mouseMoved(hit(0, 6)).kind, Kind::Keep); // row 0 right after opening
    // Leaving the cells cancels and forgets the row, so row 0 can be shown again.
    EXPECT_EQ(catalogue.mouseMoved(GridHit{}).kind, Kind::Cancel);
    EXPECT_EQ(catalogue.HintRecordIndex, -1);
    const LotHintAction shown = catalogue.mouseMoved(hit(0, 6));
    EXPECT_EQ(shown.kind, Kind::Show);
    EXPECT_EQ(shown.at, QPoint(50, 180));
    // Moving within the row, even onto another hint column, keeps the balloon: one show per row.
    EXPECT_EQ(catalogue.mouseMoved(hit(0, 6, {44, 31})).kind, Kind::Keep);
    EXPECT_EQ(catalogue.mouseMoved(hit(0, 17)).kind, Kind::Keep);
    const LotHintAction remark = catalogue.mouseMoved(hit(1, 17));
    EXPECT_EQ(remark.kind, Kind::Show);
    EXPECT_EQ(remark.text, QStringLiteral("KK"));
    EXPECT_EQ(remark.at, QPoint(50, 40));
    // Row 3's empty text cancels but leaves HintRecordIndex at row 1, the last one shown; column
    // 1, which has no hint, cancels as well.
    EXPECT_EQ(catalogue.mouseMoved(hit(3, 6)).kind, Kind::Cancel); // nothing to say
    EXPECT_EQ(catalogue.HintRecordIndex, 1);
    EXPECT_EQ(catalogue.mouseMoved(hit(2, 1)).kind, Kind::Cancel);

    // The other tracker, created with false, keeps the balloon on a cell with no hint instead of
    // cancelling; its HintRecordIndex is set to -1 by hand first.
    LotHintTracker other({columns.first()}, false);
    other.HintRecordIndex = -1;
    EXPECT_EQ(other.mouseMoved(hit(2, 6)).kind, Kind::Show);
    EXPECT_EQ(other.mouseMoved(hit(4, 1)).kind, Kind::Keep);
}

TEST(LotRows, LegendsInOrder)
{
    // The labels are joined with | so one comparison checks both the texts and their order.
    const auto labels = [](const QList<LegendEntry> &entries) {
        QStringList out;
        for (const LegendEntry &e : entries)
            out.append(e.label);
        return out.join(u'|');
    };
    EXPECT_EQ(
        labels(CatalogueLegend()),
        "VEILING (MATCH)|VEILING + VERKOOPPRIJS|ZDD|ZELMAR SELECT|BOD GEVRAAGD|BOD GEPLAATST");
    // The last catalogue entry carries two colours, placed before definitive.
    EXPECT_EQ(CatalogueLegend().last().colors,
              (QList<int>{Palette::OwnBidPlaced, Palette::OwnBidDefinitive}));
    EXPECT_EQ(labels(BidsOverviewLegend()), "VEILING (MATCH)|VEILING + PRIJS|ZELMAR SELECT");
    // The fifth bid-entry label ends in a space, which is kept exactly.
    EXPECT_EQ(labels(BidEntryLegend()).split(u'|').at(4), QStringLiteral("BOD GEVRAAGD "));
}
