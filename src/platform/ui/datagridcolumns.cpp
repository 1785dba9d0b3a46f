// The DataGrid's column widths (fit to width, sized to content) and footer summaries.
#include "platform/ui/datagrid.h"

#include "platform/ui/griddelegate.h"
#include "platform/ui/gridfooter.h"
#include "platform/ui/gridheader.h"
#include "platform/ui/gridnumberformat.h"
#include "platform/ui/gridtreeview.h"
#include "platform/ui/gridviewmodel.h"

#include <QHeaderView>

#include <numeric>

namespace {
constexpr int maxAutoWidth = 400;    // pixels; a column sized to its content stays below this
constexpr int autoWidthSample = 200; // rows measured for a column sized to its content
constexpr int minFitWidth = 20;      // pixels; fit to width never makes a column narrower
constexpr int minCaptionStart = 3;   // letters of a caption that fit to width keeps at least

// The letters a caption needs to be told from the others: at least minCaptionStart, and one
// beyond what it shares with any other at its start.
int distinctStart(const QStringList &captions, int i)
{
    const QString &caption = captions.at(i);
    int length = minCaptionStart;
    for (int j = 0; j < captions.size(); ++j) {
        if (j == i)
            continue;
        const QString &other = captions.at(j);
        int common = 0;
        while (common < caption.size() && common < other.size() &&
               caption.at(common) == other.at(common))
            ++common;
        length = qMax(length, common + 1);
    }
    return length;
}

// Shares the available width out in proportion to the nominal widths, no column below its floor;
// when the floors alone take more than there is, the columns get their floors and the grid
// scrolls.
QList<int> shareWidth(const QList<int> &nominal, const QList<int> &floors, int available)
{
    const int n = int(nominal.size());
    QList<bool> atFloor(n, false);
    qint64 rest = 0;
    int room = 0;
    for (bool changed = true; changed;) {
        changed = false;
        rest = 0;
        room = available;
        for (int i = 0; i < n; ++i)
            atFloor.at(i) ? room -= floors.at(i) : rest += nominal.at(i);
        for (int i = 0; i < n; ++i) {
            // A column's share only shrinks as others go to their floors.
            if (!atFloor.at(i) &&
                (rest <= 0 || qint64(nominal.at(i)) * qMax(0, room) / rest < floors.at(i))) {
                atFloor[i] = true;
                changed = true;
            }
        }
    }
    QList<int> widths(n, 0);
    int lastShared = -1;
    int used = 0;
    for (int i = 0; i < n; ++i) {
        widths[i] = atFloor.at(i) ? floors.at(i) : int(qint64(nominal.at(i)) * room / rest);
        used += widths.at(i);
        if (!atFloor.at(i))
            lastShared = i;
    }
    // What the rounding left goes to the last column that shares, so the columns fill the width.
    if (lastShared >= 0)
        widths[lastShared] += qMax(0, available - used);
    return widths;
}

} // namespace

int DataGrid::contentWidth(int column) const
{
    const QFontMetrics fm = m_view->fontMetrics();
    const QFontMetrics hfm = m_view->header()->fontMetrics();
    int width = hfm.horizontalAdvance(m_cells.column(column).caption) + 34;
    const QVector<GridViewModel::Displayed> &rows = m_viewModel->displayed();
    for (int i = 0, n = 0; i < rows.size() && n < autoWidthSample; ++i) {
        if (rows.at(i).group >= 0)
            continue;
        ++n;
        const int source = m_viewModel->order().at(rows.at(i).orderPos);
        width = qMax(width, fm.horizontalAdvance(m_cells.displayText(source, column)) + 10);
    }
    return qMin(width, maxAutoWidth);
}

QList<int> DataGrid::readableWidths(const QList<int> &columns, bool tight) const
{
    const GridHeader *header = m_view->gridHeader();
    const QFontMetrics hfm = header->fontMetrics();
    const QFontMetrics fm = m_view->fontMetrics();
    QStringList captions;
    for (int c : columns)
        captions << m_cells.column(c).caption;
    QList<int> widths;
    for (int i = 0; i < columns.size(); ++i) {
        const int c = columns.at(i);
        const GridColumn &column = m_cells.column(c);
        QString shown = column.caption;
        const int start = distinctStart(captions, i);
        if (tight && start < shown.size())
            shown = shown.left(start) + QChar(0x2026);
        int width =
            shown.isEmpty() ? 0 : hfm.horizontalAdvance(shown) + header->decorationWidth(c) + 1;
        // A footer's total is never cut either.
        if (m_footerVisible && column.summary.kind != GridSummary::Kind::None)
            width = qMax(width, m_footer->fontMetrics().horizontalAdvance(footerText(c)) +
                                    GridFooter::TextLeft + GridFooter::TextRight + 1);
        if (column.keepWhole) {
            int text = 0;
            const QVector<int> &order = m_viewModel->order();
            for (int n = 0; n < order.size() && n < autoWidthSample; ++n)
                text = qMax(text, fm.horizontalAdvance(m_cells.displayText(order.at(n), c)));
            // The tree column's cells begin after the group indentation.
            const int indent = c == m_view->treePosition() && !m_groupColumns.isEmpty()
                                   ? m_view->indentation() * (int(m_groupColumns.size()) + 1)
                                   : 0;
            width =
                qMax(width, GridDelegate::TextLeft + text + GridDelegate::TextRight + indent + 1);
        }
        widths << qMax(minFitWidth, width);
    }
    return widths;
}

void DataGrid::applyWidths()
{
    QHeaderView *header = m_view->header();
    if (header->count() != columnCount())
        return;
    QList<int> visible;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (m_cells.column(logical).visible)
            visible.append(logical);
    }
    QList<int> widths;
    int total = 0;
    for (int c : std::as_const(visible)) {
        const int w = m_nominalWidths.value(c) > 0 ? m_nominalWidths.value(c) : contentWidth(c);
        widths.append(w);
        total += w;
    }
    if (m_fitToWidth && total > 0) {
        // The tree column also holds the group indentation. Headers whole where the width allows,
        // else each one enough to be told apart; the grid scrolls when not even that fits.
        const int available = m_view->viewport()->width();
        QList<int> floors = readableWidths(visible, false);
        if (std::accumulate(floors.begin(), floors.end(), 0) > available)
            floors = readableWidths(visible, true);
        widths = shareWidth(widths, floors, available);
    }
    m_applyingWidths = true;
    for (int i = 0; i < visible.size(); ++i) {
        if (header->sectionSize(visible.at(i)) != widths.at(i))
            header->resizeSection(visible.at(i), widths.at(i));
    }
    m_applyingWidths = false;
    m_footer->update();
}

void DataGrid::onSectionResized(int logical, int, int newSize)
{
    if (m_applyingWidths || logical < 0 || logical >= columnCount())
        return;
    m_userResizedColumn = logical;
    if (!m_fitToWidth) {
        m_nominalWidths[logical] = newSize;
        m_cells.column(logical).width = newSize;
        m_footer->update();
        return;
    }
    // The columns right of the resized one share what is left of the width; the ones on its left
    // stay as they are.
    QHeaderView *header = m_view->header();
    QList<int> visible;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int l = header->logicalIndex(visual);
        if (m_cells.column(l).visible)
            visible.append(l);
    }
    const int at = int(visible.indexOf(logical));
    const QList<int> right = visible.mid(at + 1);
    int left = 0;
    for (int i = 0; i < at; ++i)
        left += header->sectionSize(visible.at(i));
    const int available = m_view->viewport()->width();
    const int maxSize = available - left - int(right.size()) * minFitWidth;
    const int size = qBound(minFitWidth, newSize, qMax(minFitWidth, maxSize));
    int rightTotal = 0;
    for (int c : right)
        rightTotal += qMax(1, header->sectionSize(c));
    for (int c : std::as_const(visible))
        m_nominalWidths[c] = header->sectionSize(c);
    m_nominalWidths[logical] = size;
    const int remaining = qMax(int(right.size()) * minFitWidth, available - left - size);
    for (int c : right)
        m_nominalWidths[c] = qMax(minFitWidth, int(qint64(qMax(1, header->sectionSize(c))) *
                                                   remaining / qMax(1, rightTotal)));
    for (int c : std::as_const(visible))
        m_cells.column(c).width = m_nominalWidths.at(c);
    applyWidths();
}

void DataGrid::computeSummaries()
{
    m_summaries = QList<double>(columnCount(), 0.0);
    const QVector<int> &order = m_viewModel->order();
    for (int c = 0; c < columnCount(); ++c) {
        const GridSummary::Kind kind = m_cells.column(c).summary.kind;
        if (kind == GridSummary::Kind::None)
            continue;
        const bool bound = m_cells.modelColumn(c) >= 0;
        double total = 0;
        for (int row : order) {
            const QVariant v = m_cells.value(row, c);
            const bool present = v.isValid() && !v.isNull();
            if (kind == GridSummary::Kind::Count)
                total += (present || !bound) ? 1 : 0;
            else if (present)
                total += v.toDouble();
        }
        m_summaries[c] = total;
    }
}

double DataGrid::summaryValue(int column) const
{
    return m_summaries.value(column);
}

QString DataGrid::shownFooterText(int column) const
{
    return m_footer->shownText(column);
}

QString DataGrid::footerText(int column) const
{
    if (column < 0 || column >= columnCount() ||
        m_cells.column(column).summary.kind == GridSummary::Kind::None)
        return QString();
    return gridFormatNumber(m_cells.column(column).summary.format, summaryValue(column));
}
