/*
 * Turns a GridSnapshot and ReportSettings into printed pages. metrics converts the millimetre,
 * screen-pixel and font settings into device pixels of the given printer and places the columns,
 * scaled by the fit mode. paginate splits the rows into pages of whole rows using the same row
 * height. paint then walks those pages, asking the printer for a new page between them, and
 * paintPage draws the page texts, the title, the column headers, the rows and the footer row.
 * Metrics and pages are computed afresh on every paint call, so one document can paint on printers
 * of any resolution.
 */
#include "reportdocument.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Screen pixels are counted at 96 per inch when they are turned into paper sizes.
constexpr double ScreenDpi = 96.0;
constexpr double MmPerInch = 25.4;
// Used for a column whose width is 0 or less.
constexpr int DefaultColumnPixels = 64;
constexpr int GroupIndentPixels = 16;
constexpr int CellPaddingPixels = 3;

// Shared by the column header row and the footer row.
const QColor HeaderBackground(0xE4, 0xE4, 0xE4);
const QColor GroupBackground(0xF2, 0xF2, 0xF2);
const QColor GridLine(0xA0, 0xA0, 0xA0);

// Screen pixel sizes become point sizes, so that text keeps its size at any printer resolution.
QFont paperFont(QFont font)
{
    // Only a font set in pixels is converted: 11 pixels becomes 8.25 points, and 16 pixels becomes
    // 12 points.
    if (font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * 72.0 / ScreenDpi);
    return font;
}

Qt::Alignment horizontal(Qt::Alignment a)
{
    // A flag with no horizontal part falls back to the left.
    const Qt::Alignment h = a & Qt::AlignHorizontal_Mask;
    return h ? h : Qt::AlignLeft;
}

QString oneLine(QString text)
{
    // The pair is replaced first, so that a CR LF break gives one space rather than two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

} // namespace

struct ReportDocument::Metrics
{
    double dpi = 300.0;
    QSizeF paper;
    QRectF body;       // inside the margins
    QRectF headerBand; // from the header distance to the top margin
    QRectF footerBand; // from the bottom margin to the footer distance
    QFont font;
    QFont bold;
    QFont titleFont;
    QFont pageFont;
    double rowHeight = 0;
    double titleHeight = 0; // with the space under it
    double padding = 0;
    double line = 1;      // grid line width
    double indent = 0;    // one group level
    double left = 0;      // the table's left edge, group indentation included
    double tableLeft = 0; // the first column's left edge
    double right = 0;     // the table's right edge
    QList<double> columnX;
    QList<double> columnWidth;
};

ReportDocument::ReportDocument(GridSnapshot grid, ReportSettings settings)
    : m_grid(std::move(grid))
    , m_settings(std::move(settings))
{}

QString ReportDocument::jobName() const
{
    if (!m_settings.jobName.isEmpty())
        return m_settings.jobName;
    // The title is split at runs of line breaks with empty parts dropped, so its first non-empty
    // line, trimmed, names the job; an empty title gives an empty name.
    const QStringList lines =
        m_settings.title.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.first().trimmed();
}

void ReportDocument::setUpPrinter(QPrinter *printer) const
{
    // With the full page, device coordinates start at the paper's edge, and metrics places the
    // settings' margins itself.
    printer->setFullPage(true); // the margins are ours: the page header lies inside them
    const QPageLayout layout(m_settings.pageSize, m_settings.orientation, QMarginsF(),
                             QPageLayout::Millimeter);
    // Where the printer refuses the layout, its size and orientation are still set one by one.
    if (!printer->setPageLayout(layout)) {
        printer->setPageSize(m_settings.pageSize);
        printer->setPageOrientation(m_settings.orientation);
    }
    printer->setDocName(jobName());
}

QString ReportDocument::expandPageText(const QString &text, int page, int pages) const
{
    // Without a set moment, the clock is read anew on each call.
    const QDateTime at = m_printedAt.isValid() ? m_printedAt : QDateTime::currentDateTime();
    QString t = text;
    t.replace(QLatin1String("[Page # of Pages #]"),
              QStringLiteral("Pagina %1 van %2").arg(page).arg(pages));
    t.replace(QLatin1String("[Page #]"), QString::number(page));
    t.replace(QLatin1String("[Total Pages]"), QString::number(pages));
    t.replace(QLatin1String("[Date & Time Printed]"),
              at.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")));
    t.replace(QLatin1String("[Date Printed]"), at.toString(QStringLiteral("dd-MM-yyyy")));
    t.replace(QLatin1String("[Time Printed]"), at.toString(QStringLiteral("HH:mm:ss")));
    return t;
}

ReportDocument::Metrics ReportDocument::metrics(const QPrinter *printer) const
{
    Metrics m;
    // A printer that reports no resolution is measured at 300 dots per inch.
    m.dpi = printer->resolution() > 0 ? printer->resolution() : 300;
    const double perMm = m.dpi / MmPerInch;
    const double perPixel = m.dpi / ScreenDpi;
    m.paper = printer->paperRect(QPrinter::DevicePixel).size();
    const QMarginsF &mm = m_settings.marginsMm;
    // Letter landscape at 300 dpi is 3300 by 2550; margins of 12.7 mm (150 dots) give a body from
    // (150,150) that is 3000 by 2250.
    m.body = QRectF(mm.left() * perMm, mm.top() * perMm,
                    m.paper.width() - (mm.left() + mm.right()) * perMm,
                    m.paper.height() - (mm.top() + mm.bottom()) * perMm);
    // With a 6.35 mm header distance (75 dots) the header band runs from 75 to 150; a distance
    // beyond the top margin gives a band of height 0.
    m.headerBand = QRectF(m.body.left(), m_settings.headerMm * perMm, m.body.width(),
                          std::max(0.0, m.body.top() - m_settings.headerMm * perMm));
    const double footerBottom = m.paper.height() - m_settings.footerMm * perMm;
    m.footerBand = QRectF(m.body.left(), m.body.bottom(), m.body.width(),
                          std::max(0.0, footerBottom - m.body.bottom()));

    m.font = paperFont(m_settings.font);
    m.bold = m.font;
    m.bold.setBold(true);
    m.titleFont = paperFont(m_settings.titleFont);
    m.pageFont = paperFont(m_settings.pageTextFont);
    // QFontMetricsF takes a non-const paint device, so the const is cast away here only for
    // measuring.
    QPrinter *device = const_cast<QPrinter *>(printer); // font metrics need a non-const device
    const QFontMetricsF fm(m.font, device);
    // Rows are one and a half font heights tall, rounded up to a whole device pixel.
    m.rowHeight = std::ceil(fm.height() * 1.5);
    m.padding = CellPaddingPixels * perPixel;
    // A grid line is at least one device pixel wide; at 300 dpi it is 0.75*3.125, about 2.3.
    m.line = std::max(1.0, 0.75 * perPixel);
    if (!m_settings.title.isEmpty()) {
        const QFontMetricsF tm(m.titleFont, device);
        // The title is measured with word wrap at the body width, and half a line is added below
        // it as a gap.
        const QRectF r = tm.boundingRect(QRectF(0, 0, m.body.width(), 1e9),
                                         Qt::TextWordWrap | horizontal(m_settings.titleAlignment),
                                         m_settings.title);
        m.titleHeight = r.height() + tm.height() * 0.5;
    }

    QList<double> widths;
    for (const GridSnapshot::Column &c : m_grid.columns)
        widths << (c.width > 0 ? c.width : DefaultColumnPixels) * perPixel;
    const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    double indent = GroupIndentPixels * perPixel;
    // The group indentation counts toward the width, once for each level.
    const double wanted = total + indent * m_grid.groupLevels;
    double scale = 1.0;
    // With a body 3000 wide, a wanted width of 2000 gives a scale of 1.5 under FitToWidth and 1
    // under ShrinkToWidth; 4000 gives 0.75 under both. None keeps 1, and so does a wanted width of
    // 0.
    if (wanted > 0) {
        if (m_settings.fit == ReportSettings::Fit::FitToWidth ||
            (m_settings.fit == ReportSettings::Fit::ShrinkToWidth && wanted > m.body.width()))
            scale = m.body.width() / wanted;
    }
    m.indent = indent * scale;
    const double used = wanted * scale;
    m.left = m.body.left();
    // The table is centred only when it is narrower than the body.
    if (m_settings.centerHorizontally && used < m.body.width())
        m.left += (m.body.width() - used) / 2;
    m.tableLeft = m.left + m.indent * m_grid.groupLevels;
    double x = m.tableLeft;
    for (double w : widths) {
        m.columnX << x;
        m.columnWidth << w * scale;
        x += w * scale;
    }
    // The right edge stops at the body, and the painting loops stop at the first column that
    // starts at or past it.
    m.right = std::min(x, m.body.right());
    return m;
}

QList<ReportDocument::Page> ReportDocument::paginate(const Metrics &m) const
{
    QList<Page> pages;
    Page page;
    page.title = !m_settings.title.isEmpty();
    // The first page's rows start below the title, if there is one, and below the column header
    // row.
    double y = m.body.top() + (page.title ? m.titleHeight : 0) + m.rowHeight;
    const int rows = int(m_grid.rows.size());
    for (int i = 0; i < rows; ++i) {
        // A row that would cross the body's bottom starts a new page, but only once the current
        // page holds a row, so each page gets at least one row even if it is too tall.
        if (y + m.rowHeight > m.body.bottom() && page.endRow > page.firstRow) {
            pages << page;
            page = Page{i, i, false, false};
            // Later pages have no title and start below their own column header row.
            y = m.body.top() + m.rowHeight;
        }
        y += m.rowHeight;
        page.endRow = i + 1;
    }
    if (m_settings.printFooters && m_grid.hasFooter) {
        // A footer row that no longer fits goes alone onto a page with no rows. An empty grid
        // still yields one page, with its title and headers.
        if (y + m.rowHeight > m.body.bottom() && page.endRow > page.firstRow) {
            pages << page;
            page = Page{rows, rows, false, false};
        }
        page.footer = true;
    }
    pages << page;
    return pages;
}

void ReportDocument::paintPageTexts(QPainter &p, const Metrics &m,
                                    const ReportSettings::PageTexts &texts, const QRectF &band,
                                    bool top, int number, int pages) const
{
    // With all three texts empty, nothing is drawn, not even the background.
    if (texts.left.isEmpty() && texts.center.isEmpty() && texts.right.isEmpty())
        return;
    p.setFont(m.pageFont);
    const QFontMetricsF fm(m.pageFont, p.device());
    const double h = fm.height() + 2 * m.padding;
    // The line's height comes from the font, not the band; a header sits at the top of its band
    // and a footer at the bottom of its band.
    const QRectF line(band.left(), top ? band.top() : band.bottom() - h, band.width(), h);
    const QColor background =
        top ? m_settings.pageHeaderBackground : m_settings.pageFooterBackground;
    if (background.isValid())
        p.fillRect(line, background);
    p.setPen(top ? m_settings.pageHeaderTextColor : m_settings.pageFooterTextColor);
    const QRectF inner = line.adjusted(m.padding, 0, -m.padding, 0);
    const Qt::Alignment v = Qt::AlignVCenter;
    // All three texts go into the same rectangle with different alignments, so long texts can
    // overlap.
    p.drawText(inner, Qt::AlignLeft | v, expandPageText(texts.left, number, pages));
    p.drawText(inner, Qt::AlignHCenter | v, expandPageText(texts.center, number, pages));
    p.drawText(inner, Qt::AlignRight | v, expandPageText(texts.right, number, pages));
}

double ReportDocument::paintColumnHeaders(QPainter &p, const Metrics &m, double y) const
{
    const QRectF band(m.left, y, m.right - m.left, m.rowHeight);
    p.fillRect(band, HeaderBackground);
    p.setPen(QPen(GridLine, m.line));
    p.drawRect(band);
    p.setFont(m.bold);
    const QFontMetricsF fm(m.bold, p.device());
    for (int c = 0; c < m_grid.columns.size(); ++c) {
        const QRectF cell(m.columnX.at(c), y, m.columnWidth.at(c), m.rowHeight);
        // Columns only grow rightwards, so the first one at or past the right edge ends the row.
        if (cell.left() >= m.right)
            break;
        p.setPen(QPen(GridLine, m.line));
        // Each cell draws its left line; the band's rectangle provides the right edge.
        p.drawLine(cell.topLeft(), cell.bottomLeft());
        const QRectF text = cell.adjusted(m.padding, 0, -m.padding, 0);
        p.setPen(Qt::black);
        p.drawText(
            text, horizontal(m_grid.columns.at(c).alignment) | Qt::AlignVCenter,
            fm.elidedText(oneLine(m_grid.columns.at(c).caption), Qt::ElideRight, text.width()));
    }
    return y + m.rowHeight;
}

double ReportDocument::paintRow(QPainter &p, const Metrics &m, const GridSnapshot::Row &row,
                                double y) const
{
    if (row.kind == GridSnapshot::Row::Kind::Group) {
        // A group row starts at its level's indentation, with the level clamped to 0 ..
        // groupLevels, and its text spans to the right edge across the columns.
        const double x = m.left + m.indent * std::clamp(row.level, 0, m_grid.groupLevels);
        const QRectF band(x, y, m.right - x, m.rowHeight);
        p.fillRect(band, GroupBackground);
        p.setPen(QPen(GridLine, m.line));
        p.drawLine(band.bottomLeft(), band.bottomRight());
        p.setPen(Qt::black);
        p.setFont(m.bold);
        const QFontMetricsF fm(m.bold, p.device());
        const QRectF text = band.adjusted(m.padding, 0, -m.padding, 0);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(oneLine(row.text), Qt::ElideRight, text.width()));
        return y + m.rowHeight;
    }
    p.setFont(m.font);
    const QFontMetricsF fm(m.font, p.device());
    for (int c = 0; c < m_grid.columns.size(); ++c) {
        const QRectF cell(m.columnX.at(c), y, m.columnWidth.at(c), m.rowHeight);
        if (cell.left() >= m.right)
            break;
        p.setPen(QPen(GridLine, m.line));
        p.drawLine(cell.bottomLeft(), cell.bottomRight());
        const QRectF inner = cell.adjusted(m.padding, m.padding / 2, -m.padding, -m.padding / 2);
        // An image column whose pictures the grid gave shows them, or nothing where a value
        // has none; without pictures it shows its display text.
        if (m_grid.columns.at(c).kind == GridSnapshot::DisplayKind::Image &&
            c < row.images.size()) {
            if (!row.images.at(c).isNull()) {
                const QImage img = row.images.at(c).scaled(
                    inner.size().toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
                p.drawImage(QPointF(inner.center().x() - img.width() / 2.0,
                                    inner.center().y() - img.height() / 2.0),
                            img);
            }
            continue;
        }
        // A row with fewer texts than columns leaves the remaining cells blank.
        if (c >= row.texts.size())
            continue;
        p.setPen(Qt::black);
        p.drawText(inner, horizontal(m_grid.columns.at(c).alignment) | Qt::AlignVCenter,
                   fm.elidedText(oneLine(row.texts.at(c)), Qt::ElideRight, inner.width()));
    }
    return y + m.rowHeight;
}

double ReportDocument::paintFooterRow(QPainter &p, const Metrics &m, double y) const
{
    const QRectF band(m.left, y, m.right - m.left, m.rowHeight);
    p.fillRect(band, HeaderBackground);
    p.setPen(QPen(GridLine, m.line));
    p.drawRect(band);
    p.setPen(Qt::black);
    p.setFont(m.font);
    const QFontMetricsF fm(m.font, p.device());
    // Footer texts are drawn only for columns that have one.
    for (int c = 0; c < m_grid.columns.size() && c < m_grid.footerTexts.size(); ++c) {
        const QRectF cell(m.columnX.at(c), y, m.columnWidth.at(c), m.rowHeight);
        if (cell.left() >= m.right)
            break;
        const QRectF text = cell.adjusted(m.padding, 0, -m.padding, 0);
        p.drawText(text, horizontal(m_grid.columns.at(c).alignment) | Qt::AlignVCenter,
                   fm.elidedText(oneLine(m_grid.footerTexts.at(c)), Qt::ElideRight, text.width()));
    }
    return y + m.rowHeight;
}

void ReportDocument::paintPage(QPainter &p, const Metrics &m, const Page &page, int number,
                               int pages) const
{
    paintPageTexts(p, m, m_settings.pageHeader, m.headerBand, true, number, pages);
    paintPageTexts(p, m, m_settings.pageFooter, m.footerBand, false, number, pages);

    double y = m.body.top();
    if (page.title) {
        p.setFont(m.titleFont);
        p.setPen(Qt::black);
        p.drawText(QRectF(m.body.left(), y, m.body.width(), m.titleHeight),
                   Qt::TextWordWrap | Qt::AlignTop | horizontal(m_settings.titleAlignment),
                   m_settings.title);
        y += m.titleHeight;
    }
    // The clip is saved and restored, so that it does not carry over to the next page's page
    // texts.
    p.save();
    // Content is cut off at the body's left and right sides, and also at the paper's bottom; the
    // page texts and the title were drawn before the clip was set.
    p.setClipRect(QRectF(m.body.left(), m.body.top(), m.body.width(), m.paper.height()));
    y = paintColumnHeaders(p, m, y);
    // y is not checked against the bottom here, because paginate already decided how many rows
    // fit.
    for (int i = page.firstRow; i < page.endRow; ++i)
        y = paintRow(p, m, m_grid.rows.at(i), y);
    if (page.footer)
        paintFooterRow(p, m, y);
    p.restore();
}

int ReportDocument::print(QPrinter *printer) const
{
    QPainter p;
    // A printer that cannot be opened gives 0 pages.
    if (!p.begin(printer))
        return 0;
    const int pages = paint(p, printer, false);
    p.end();
    return pages;
}

int ReportDocument::paint(QPainter &painter, QPrinter *printer, bool newPageFirst) const
{
    const Metrics m = metrics(printer);
    const QList<Page> pages = paginate(m);
    for (int i = 0; i < pages.size(); ++i) {
        // A new page comes between pages, and before the first page when newPageFirst is set; if
        // one cannot be begun, the result is 0 even though earlier pages were painted.
        if ((i > 0 || newPageFirst) && !printer->newPage())
            return 0;
        // Page numbers start at 1, and the total covers this report only.
        paintPage(painter, m, pages.at(i), i + 1, int(pages.size()));
    }
    return int(pages.size());
}
