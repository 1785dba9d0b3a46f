#pragma once

#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class BalloonHint;
class DataGrid;
class QCheckBox;
class QVBoxLayout;
struct GridCellStyle;
struct GridHit;

// The lot-row family: how the windows that show lots (catalogue, bid entry, bids overview, bids
// not accepted, transaction overview) tell a lot's sales channel by colour, mark the user's own
// bids, hide the grower of a blind lot and show a balloon with a lot's conditions or hand-held
// remark. Each window keeps its own state (marks, blind growers, the hint row) and combines these
// pieces in its own handlers; nothing here belongs to one window.

// ---- Sales channels ----

enum class SalesChannel {
    None, // splauction empty: no channel
    Auction,
    AuctionWithPrice,
    Select,
    DirectWithPrice,
    BidRequested,
};

// What a lot row holds that decides its colours. Empty fields stay empty (nullopt).
struct LotRowState
{
    std::optional<bool> auction;  // sold in the auction's match (splauction)
    std::optional<bool> isSelect; // splIsSelect, IsSelect in the joined views
    double salePrice = 0;         // per 1000 units; 0 when empty
    int status = 0;               // splstatus; 3 is the over-list
    std::optional<int> rest;      // splRest: a partial last box when above 0
    int lotId = 0;                // splid
};

// The field names a window's rows carry; the defaults are the lot dataset's.
struct LotRowFields
{
    QString auction = QStringLiteral("splauction");
    QString isSelect = QStringLiteral("splIsSelect");
    QString salePrice = QStringLiteral("splsaleprice");
    QString status = QStringLiteral("splstatus");
    QString rest = QStringLiteral("splRest");
    QString lotId = QStringLiteral("splid");
};

// The row as the grid's model holds it; a field the model lacks stays empty.
LotRowState ReadLotRow(const DataGrid &grid, int sourceRow, const LotRowFields &fields = {});

SalesChannel LotSalesChannel(const LotRowState &row);
// The channel's name in the bid entry's channel panel ("VEILING && PRIJS", "ZELMAR SELECT",
// "ZELMAR DIRECT", "BOD GEVRAAGD"); empty for an auction lot without price (the panel is hidden)
// and for no channel.
QString SalesChannelPanelName(SalesChannel channel);

// ---- Colours: the steps the windows' cell drawing is made of ----

// The direct channels' row colours: Select, direct with price or bid requested, the selected
// row in the deeper shade. Nothing for an auction lot or an empty splauction.
void StyleDirectChannel(const LotRowState &row, bool selected, GridCellStyle &style);
// The Select colours alone (the bids and transaction overviews use them whatever the channel).
void StyleSelectRow(bool selected, GridCellStyle &style);
// The over-list background, on a row that is not selected.
void StyleOverList(const LotRowState &row, bool selected, GridCellStyle &style);
// An auction lot with a sale price above 0 (its price and cultivar cells are coloured).
bool HasAuctionPrice(const LotRowState &row);
void StyleAuctionPriceCell(GridCellStyle &style);
// An own-bid mark on the lot-number cell: above 0 definitive, below 0 placed, 0 nothing.
void StyleOwnBidMark(int mark, GridCellStyle &style);
// The rest cell when the row's rest is above 0.
void StyleRestCell(const LotRowState &row, GridCellStyle &style);
// The either-or cell of the bids overview.
void StyleEitherOrCell(GridCellStyle &style);

// ---- Own-bid marks ----

// The marks of the lots that carry own bids, by lot id: the catalogue's BidMark (-1 placed, 1
// definitive) and the bid entry's OwnBidAmount (the own amount, negative while not definitive).
// Kept by id, so a lot of any id keeps its mark; 0 means none.
class OwnBidMarks
{
public:
    void clear() { m_marks.clear(); }
    // A value of 0 removes the lot's mark.
    void set(int lotId, int mark);
    int mark(int lotId) const { return m_marks.value(lotId, 0); }
    int size() const { return int(m_marks.size()); }

private:
    QHash<int, int> m_marks;
};

// ---- Blind growers ----

// The growers whose blind lots a window has displayed (BlindGrowers), compared without regard to
// case.
class BlindGrowerList
{
public:
    bool IsBlindGrower(const QString &name) const;
    void add(const QString &name);
    void clear() { m_names.clear(); }
    QStringList names() const { return m_names; }

private:
    QStringList m_names;
};

// The grower cell's text: empty for a blind lot, whose grower is then added to list (when there
// is one); otherwise the text itself.
QString BlindGrowerText(bool blind, const QString &grower, const QString &text,
                        BlindGrowerList *list);
// Removes from a filter list every entry that names a blind grower.
void RemoveBlindGrowers(QStringList &values, const BlindGrowerList &list);

// The grower fields of the lot rows ("Kweker", "Kweker2").
bool IsGrowerField(const QString &fieldName);

// How a window hides blind growers in its grid.
struct BlindGrowerHiding
{
    QString blindField = QStringLiteral("splBlind");
    BlindGrowerList *list = nullptr; // collects the growers; nullptr: only the cells go empty
    bool filterList = false;         // their names leave the columns' filter lists
    bool filterText = false;         // an active filter on them shows no name
};
// Installs the hiding on every column of the grid bound to a grower field, the columns added
// later (a restored layout) included when it is run again: the cell's text (so grouping, print
// and export as well) and, as asked, the filter lists and filter texts. The grid must outlive
// nothing that it is given: list belongs to the window that owns the grid.
void HideBlindGrowers(DataGrid *grid, const BlindGrowerHiding &hiding);

// ---- Balloon hints ----

// The balloon text of a condition list (";12;15;"): its condition descriptions, one per line.
QString QualityHintText(const QString &conditionList);
// The balloon text of a hand-held remark: blanks removed, one line per comma-separated part.
QString HandHeldRemarkHintText(const QString &remark);

// A column of a grid whose cells show a balloon, with the point (added to the mouse position in
// the grid, taken in the window's coordinates) and the text of a hit cell.
struct LotHintColumn
{
    int column = -1;
    QPoint offset;
    std::function<QString(const GridHit &)> text;
};

// What a mouse move over a lot grid does to the balloon.
struct LotHintAction
{
    enum class Kind { Keep, Cancel, Show };
    Kind kind = Kind::Keep;
    QString text;
    QPoint at; // Show: the window point
};

// How a window's balloon follows the mouse over its grid: off the data cells it is cancelled and
// the hint row forgotten; on a hint column of a row other than the last hinted one it shows that
// cell's text (an empty text cancels); on other cells of another row the catalogue cancels
// (cancelOnOtherCells) and the other windows keep the balloon as it is.
class LotHintTracker
{
public:
    LotHintTracker(QList<LotHintColumn> columns, bool cancelOnOtherCells);

    // The row (as shown) whose balloon was shown last; -1 none; 0 at creation.
    int HintRecordIndex = 0;

    LotHintAction mouseMoved(const GridHit &hit);
    // Does what the action says with balloon: 5000 ms, no header, the information icon.
    static void apply(const LotHintAction &action, BalloonHint *balloon);

private:
    QList<LotHintColumn> m_columns;
    bool m_cancelOnOtherCells;
};

// ---- Legends ----

// One line of a legend: one or more small squares (Windows colour numbers) and a label.
struct LegendEntry
{
    QList<int> colors;
    QString label;
};

QList<LegendEntry> CatalogueLegend();
// The bid entry's lines without its last, which carries a check box (LotLegend::addCheckEntry).
QList<LegendEntry> BidEntryLegend();
QList<LegendEntry> BidsOverviewLegend();
QList<LegendEntry> TransactionLegend();

// A static legend panel: its entries top to bottom.
class LotLegend : public QWidget
{
    Q_OBJECT

public:
    explicit LotLegend(const QList<LegendEntry> &entries, QWidget *parent = nullptr);

    void addEntry(const LegendEntry &entry);
    // A line whose label is a check box; the window connects to it.
    QCheckBox *addCheckEntry(const QList<int> &colors, const QString &caption);
    const QList<LegendEntry> &entries() const { return m_entries; }

private:
    QWidget *squares(const QList<int> &colors);

    QVBoxLayout *m_lines;
    QList<LegendEntry> m_entries;
};
