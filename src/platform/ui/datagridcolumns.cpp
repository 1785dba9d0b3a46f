// The DataGrid's column widths (fit to width, sized to content) and footer summaries.
#include "platform/ui/datagrid.h"

#include "platform/ui/gridfooter.h"
#include "platform/ui/gridnumberformat.h"
#include "platform/ui/gridtreeview.h"
#include "platform/ui/gridviewmodel.h"

#include <QHeaderView>

namespace {
constexpr int maxAutoWidth = 400;    // pixels; a column sized to its content stays below this
constexpr int autoWidthSample = 200; // rows measured for a column sized to its content
constexpr int minFitWidth = 20;      // pixels; fit to width never makes a column narrower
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
        // The tree column also holds the group indentation.
        const int available = qMax(int(visible.size()) * minFitWidth, m_view->viewport()->width());
        int used = 0;
        for (int i = 0; i < widths.size(); ++i) {
            widths[i] = i + 1 == widths.size()
                            ? qMax(minFitWidth, available - used)
                            : qMax(minFitWidth, int(qint64(widths.at(i)) * available / total));
            used += widths.at(i);
        }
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

QString DataGrid::footerText(int column) const
{
    if (column < 0 || column >= columnCount() ||
        m_cells.column(column).summary.kind == GridSummary::Kind::None)
        return QString();
    return gridFormatNumber(m_cells.column(column).summary.format, summaryValue(column));
}
