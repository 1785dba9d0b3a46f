/*
 * Turns grid rows of lots into colours, texts and balloons for the lot windows. ReadLotRow copies
 * a row into LotRowState, LotSalesChannel classifies it, and the Style functions paint a
 * GridCellStyle from the palette. HideBlindGrowers installs display-text and filter handlers on
 * the grower columns; they share one BlindGrowerList that the display text fills as rows are
 * drawn. LotHintTracker turns each mouse hit into a Keep, Cancel or Show action that the static
 * apply carries out. The legend lists feed LotLegend, which lays them out as colour squares with
 * labels.
 */
#include "lots/lotrows.h"

#include "common/headericons.h"
#include "common/palette.h"
#include "data/unDataSetRoutines.h"
#include "platform/ui/balloonhint.h"
#include "platform/ui/datagrid.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// An invalid or null value becomes nullopt, so an empty field stays distinct from false.
std::optional<bool> optionalBool(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toBool();
}

void paint(GridCellStyle &style, int background, int text)
{
    style.background = Palette::color(background);
    style.text = Palette::color(text);
}

constexpr int BalloonMs = 5000;
constexpr int SquarePixels = 12;

} // namespace

// salePrice, status and lotId fall back to 0 when the field is empty or missing, because
// QVariant's conversions give 0. rest is set only when the field holds a value.
LotRowState ReadLotRow(const DataGrid &grid, int sourceRow, const LotRowFields &fields)
{
    LotRowState row;
    row.auction = optionalBool(grid.value(sourceRow, fields.auction));
    row.isSelect = optionalBool(grid.value(sourceRow, fields.isSelect));
    row.salePrice = grid.value(sourceRow, fields.salePrice).toDouble();
    row.status = grid.value(sourceRow, fields.status).toInt();
    const QVariant rest = grid.value(sourceRow, fields.rest);
    if (rest.isValid() && !rest.isNull())
        row.rest = rest.toInt();
    row.lotId = grid.value(sourceRow, fields.lotId).toInt();
    return row;
}

// Checked in order: an empty auction gives None. A true auction gives AuctionWithPrice for a price
// above 0, otherwise Auction. A true isSelect (empty counts as false) gives Select. Any nonzero
// price gives DirectWithPrice, and 0 gives BidRequested. Example: auction false, isSelect empty,
// price 12.5 gives DirectWithPrice.
SalesChannel LotSalesChannel(const LotRowState &row)
{
    if (!row.auction)
        return SalesChannel::None;
    if (*row.auction)
        return row.salePrice > 0 ? SalesChannel::AuctionWithPrice : SalesChannel::Auction;
    if (row.isSelect.value_or(false))
        return SalesChannel::Select;
    return row.salePrice != 0 ? SalesChannel::DirectWithPrice : SalesChannel::BidRequested;
}

QString SalesChannelPanelName(SalesChannel channel)
{
    switch (channel) {
    case SalesChannel::AuctionWithPrice:
        // In a Qt label a single & marks a mnemonic, so "&&" shows one ampersand.
        return QStringLiteral("VEILING && PRIJS");
    case SalesChannel::Select:
        return QStringLiteral("ZELMAR SELECT");
    case SalesChannel::DirectWithPrice:
        return QStringLiteral("ZELMAR DIRECT");
    case SalesChannel::BidRequested:
        return QStringLiteral("BOD GEVRAAGD");
    case SalesChannel::Auction:
    case SalesChannel::None:
        break;
    }
    return {};
}

void StyleSelectRow(bool selected, GridCellStyle &style)
{
    if (selected)
        paint(style, Palette::SelectRowSelected, Palette::White);
    else
        paint(style, Palette::SelectRow, Palette::Black);
}

// The auction channels and None leave the style untouched, so the caller's earlier colours remain.
void StyleDirectChannel(const LotRowState &row, bool selected, GridCellStyle &style)
{
    switch (LotSalesChannel(row)) {
    case SalesChannel::Select:
        StyleSelectRow(selected, style);
        break;
    case SalesChannel::DirectWithPrice:
        paint(style, selected ? Palette::DirectPriceRowSelected : Palette::DirectPriceRow,
              Palette::Black);
        break;
    case SalesChannel::BidRequested:
        paint(style, selected ? Palette::BidRequestedRowSelected : Palette::BidRequestedRow,
              Palette::Black);
        break;
    case SalesChannel::None:
    case SalesChannel::Auction:
    case SalesChannel::AuctionWithPrice:
        break;
    }
}

void StyleOverList(const LotRowState &row, bool selected, GridCellStyle &style)
{
    // Only the background changes; the text colour stays as it was.
    if (row.status == 3 && !selected)
        style.background = Palette::color(Palette::OverListRow);
}

bool HasAuctionPrice(const LotRowState &row)
{
    return row.auction.value_or(false) && row.salePrice > 0;
}

void StyleAuctionPriceCell(GridCellStyle &style)
{
    paint(style, Palette::AuctionPriceCell, Palette::Black);
}

// A mark of 0 leaves the style as it is.
void StyleOwnBidMark(int mark, GridCellStyle &style)
{
    if (mark > 0)
        paint(style, Palette::OwnBidDefinitive, Palette::Black);
    else if (mark < 0)
        paint(style, Palette::OwnBidPlaced, Palette::Black);
}

void StyleRestCell(const LotRowState &row, GridCellStyle &style)
{
    // An empty rest counts as 0 and paints nothing.
    if (row.rest.value_or(0) > 0)
        paint(style, Palette::RestCell, Palette::White);
}

void StyleEitherOrCell(GridCellStyle &style)
{
    paint(style, Palette::EitherOrCell, Palette::Black);
}

void OwnBidMarks::set(int lotId, int mark)
{
    // Removing on 0 keeps size() a count of lots that carry a mark.
    if (mark == 0)
        m_marks.remove(lotId);
    else
        m_marks.insert(lotId, mark);
}

bool BlindGrowerList::IsBlindGrower(const QString &name) const
{
    return m_names.contains(name, Qt::CaseInsensitive);
}

// Names that differ only in case are stored once: after "abc", adding "ABC" changes nothing.
void BlindGrowerList::add(const QString &name)
{
    if (!IsBlindGrower(name))
        m_names.append(name);
}

// The grower is added as a side effect of computing the text. The list therefore holds only the
// growers of blind rows whose text has been computed, and the filter handlers see just those.
QString BlindGrowerText(bool blind, const QString &grower, const QString &text,
                        BlindGrowerList *list)
{
    if (!blind)
        return text;
    if (list)
        list->add(grower);
    return {};
}

void RemoveBlindGrowers(QStringList &values, const BlindGrowerList &list)
{
    values.removeIf([&list](const QString &value) { return list.IsBlindGrower(value); });
}

bool IsGrowerField(const QString &fieldName)
{
    return fieldName.compare(QLatin1String("Kweker"), Qt::CaseInsensitive) == 0 ||
           fieldName.compare(QLatin1String("Kweker2"), Qt::CaseInsensitive) == 0;
}

void HideBlindGrowers(DataGrid *grid, const BlindGrowerHiding &hiding)
{
    // The column list is captured by value when the handlers are installed, so columns added
    // afterwards need another call.
    QList<int> growerColumns;
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QString field = grid->column(c).fieldName;
        if (!IsGrowerField(field))
            continue;
        growerColumns.append(c);
        grid->setColumnDisplayText(c, [grid, hiding, field](int sourceRow, const QString &text) {
            const QVariant blind = grid->value(sourceRow, hiding.blindField);
            if (!blind.isValid())
                return text; // the row's values are not there
            return BlindGrowerText(blind.toBool(), grid->value(sourceRow, field).toString(), text,
                                   hiding.list);
        });
    }
    // The filter handlers need the list, so without one only the cell texts are hidden.
    if (!hiding.list)
        return;
    BlindGrowerList *list = hiding.list;
    if (hiding.filterList) {
        grid->setFilterValuesHandler([growerColumns, list](int column, QStringList &values) {
            if (growerColumns.contains(column))
                RemoveBlindGrowers(values, *list);
        });
    }
    if (hiding.filterText) {
        grid->setFilterDisplayTextHandler([growerColumns, list](int column, const QString &value) {
            // A blind grower's value in an active filter on a grower column shows as an empty
            // string; other columns keep their value.
            return growerColumns.contains(column) && list->IsBlindGrower(value) ? QString() : value;
        });
    }
}

QString QualityHintText(const QString &conditionList)
{
    return FormatQualityText(conditionList).trimmed();
}

// "A 1, B 2," becomes "A1,B2," and then "A1\nB2\n"; trimmed drops the trailing newline.
QString HandHeldRemarkHintText(const QString &remark)
{
    QString text = remark;
    text.remove(QLatin1Char(' '));
    text.replace(QLatin1Char(','), QLatin1Char('\n'));
    return text.trimmed();
}

LotHintTracker::LotHintTracker(QList<LotHintColumn> columns, bool cancelOnOtherCells)
    : m_columns(std::move(columns))
    , m_cancelOnOtherCells(cancelOnOtherCells)
{}

// A move within the last hinted display row returns Keep with no text, even on another column.
// Because HintRecordIndex starts at 0, row 0 behaves that way until the mouse first leaves the
// data cells.
LotHintAction LotHintTracker::mouseMoved(const GridHit &hit)
{
    LotHintAction action;
    if (!hit.onDataCell()) {
        HintRecordIndex = -1;
        action.kind = LotHintAction::Kind::Cancel;
        return action;
    }
    if (hit.row.displayRow == HintRecordIndex)
        return action;
    for (const LotHintColumn &hintColumn : std::as_const(m_columns)) {
        if (hintColumn.column != hit.column)
            continue;
        // A column without a text function counts as empty text and cancels. An empty text leaves
        // HintRecordIndex unchanged, so the next move on that row is evaluated again.
        action.text = hintColumn.text ? hintColumn.text(hit) : QString();
        if (action.text.isEmpty()) {
            action.kind = LotHintAction::Kind::Cancel;
            return action;
        }
        action.kind = LotHintAction::Kind::Show;
        action.at = hit.position + hintColumn.offset;
        HintRecordIndex = hit.row.displayRow;
        return action;
    }
    // A cell outside the hint columns never changes HintRecordIndex; it only cancels or keeps.
    if (m_cancelOnOtherCells)
        action.kind = LotHintAction::Kind::Cancel;
    return action;
}

// A null balloon ignores every action.
void LotHintTracker::apply(const LotHintAction &action, BalloonHint *balloon)
{
    if (!balloon)
        return;
    switch (action.kind) {
    case LotHintAction::Kind::Keep:
        break;
    case LotHintAction::Kind::Cancel:
        balloon->cancel();
        break;
    case LotHintAction::Kind::Show:
        balloon->showAt(action.at, QString(), action.text, BalloonMs, informationIcon(16));
        break;
    }
}

QList<LegendEntry> CatalogueLegend()
{
    return {
        {{Palette::White}, QStringLiteral("VEILING (MATCH)")},
        {{Palette::AuctionPriceCell}, QStringLiteral("VEILING + VERKOOPPRIJS")},
        {{Palette::DirectPriceRowSelected}, QStringLiteral("ZDD")},
        {{Palette::SelectRow}, QStringLiteral("ZELMAR SELECT")},
        {{Palette::BidRequestedRow}, QStringLiteral("BOD GEVRAAGD")},
        {{Palette::OwnBidPlaced, Palette::OwnBidDefinitive}, QStringLiteral("BOD GEPLAATST")},
    };
}

QList<LegendEntry> BidEntryLegend()
{
    return {
        {{Palette::White}, QStringLiteral("VEILING (MATCH)")},
        {{Palette::AuctionPriceCell}, QStringLiteral("VEILING + VERKOOPPRIJS")},
        {{Palette::DirectPriceRow}, QStringLiteral("ZDD")},
        {{Palette::SelectRow}, QStringLiteral("ZELMAR SELECT")},
        {{Palette::BidRequestedRow}, QStringLiteral("BOD GEVRAAGD ")},
        {{Palette::OverListRow}, QStringLiteral("OVERLIJST")},
    };
}

QList<LegendEntry> BidsOverviewLegend()
{
    return {
        {{Palette::White}, QStringLiteral("VEILING (MATCH)")},
        {{Palette::AuctionPriceCell}, QStringLiteral("VEILING + PRIJS")},
        {{Palette::SelectRow}, QStringLiteral("ZELMAR SELECT")},
    };
}

QList<LegendEntry> TransactionLegend()
{
    return {
        {{Palette::White}, QStringLiteral("VEILING (MATCH)")},
        {{Palette::AuctionPriceCell}, QStringLiteral("VEILING + VERKOOPPRIJS")},
        {{Palette::DirectPriceRowSelected}, QStringLiteral("ZDD")},
        {{Palette::SelectRow}, QStringLiteral("ZELMAR SELECT")},
    };
}

LotLegend::LotLegend(const QList<LegendEntry> &entries, QWidget *parent)
    : QWidget(parent)
    , m_lines(new QVBoxLayout(this))
{
    m_lines->setContentsMargins(6, 4, 6, 4);
    m_lines->setSpacing(2);
    for (const LegendEntry &entry : entries)
        addEntry(entry);
}

// The box is always as wide as two squares and their spacing (2 × 12 + 2 = 26 pixels), so labels
// line up whether a line has one square or two.
QWidget *LotLegend::squares(const QList<int> &colors)
{
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (const int color : colors) {
        auto *square = new QFrame(box);
        square->setFixedSize(SquarePixels, SquarePixels);
        square->setStyleSheet(
            QStringLiteral("background:%1; border:1px solid %2;")
                .arg(Palette::cssColor(color), Palette::cssColor(Palette::Black)));
        row->addWidget(square);
    }
    box->setFixedWidth(2 * SquarePixels + 2);
    return box;
}

// Both adders append to m_entries, so entries() lists the visible lines in their order, check-box
// lines included with the caption as the label.
void LotLegend::addEntry(const LegendEntry &entry)
{
    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(squares(entry.colors));
    auto *label = new QLabel(entry.label, this);
    label->setFont(Palette::arial(Palette::FieldPixels, true));
    line->addWidget(label, 1);
    m_lines->addLayout(line);
    m_entries.append(entry);
}

QCheckBox *LotLegend::addCheckEntry(const QList<int> &colors, const QString &caption)
{
    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(squares(colors));
    auto *check = new QCheckBox(caption, this);
    check->setFont(Palette::arial(Palette::FieldPixels, true));
    line->addWidget(check, 1);
    m_lines->addLayout(line);
    m_entries.append({colors, caption});
    return check;
}
