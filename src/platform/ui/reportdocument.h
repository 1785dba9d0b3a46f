#pragma once

#include "platform/ui/gridsnapshot.h"
#include "platform/ui/reportsettings.h"

#include <QDateTime>
#include <QList>

class QPainter;
class QPrinter;
class QRectF;

// A grid snapshot laid out as a report on pages: page header, title on the first page, column
// headers on every page, the rows as the grid shows them (group rows indented by level), the
// footer row where asked, page footer. Paints onto any printer, the preview's included.
class ReportDocument
{
public:
    ReportDocument(GridSnapshot grid, ReportSettings settings);

    // The moment that the date placeholders show; now, when never set.
    void setPrintedAt(const QDateTime &when) { m_printedAt = when; }

    // Sets the printer's paper, orientation and job name from the settings.
    void setUpPrinter(QPrinter *printer) const;
    // Paints every page; returns the number of pages (0 when the printer could not be opened).
    int print(QPrinter *printer) const;
    // Paints every page with painter, already open on printer; after another report of the same
    // job (newPageFirst) it starts on a new page. Returns the number of pages, 0 when a new page
    // could not be begun.
    int paint(QPainter &painter, QPrinter *printer, bool newPageFirst) const;

    // A page text with its placeholders filled in.
    QString expandPageText(const QString &text, int page, int pages) const;
    QString jobName() const;

private:
    struct Metrics;
    struct Page
    {
        int firstRow = 0;
        int endRow = 0; // one past the last
        bool title = false;
        bool footer = false;
    };

    Metrics metrics(const QPrinter *printer) const;
    QList<Page> paginate(const Metrics &m) const;
    void paintPage(QPainter &p, const Metrics &m, const Page &page, int number, int pages) const;
    void paintPageTexts(QPainter &p, const Metrics &m, const ReportSettings::PageTexts &texts,
                        const QRectF &band, bool top, int number, int pages) const;
    double paintColumnHeaders(QPainter &p, const Metrics &m, double y) const;
    double paintRow(QPainter &p, const Metrics &m, const GridSnapshot::Row &row, double y) const;
    double paintFooterRow(QPainter &p, const Metrics &m, double y) const;

    GridSnapshot m_grid;
    ReportSettings m_settings;
    QDateTime m_printedAt;
};
