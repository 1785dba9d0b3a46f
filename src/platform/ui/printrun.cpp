/*
 * Prints a series of reports as one run. While no PDF is open and a printer exists, each report
 * becomes its own job on the default printer through ReportDocument::print. Otherwise openPdf asks
 * once for a file name and keeps one QPrinter and one QPainter open, so that every later report is
 * painted into that same PDF through ReportDocument::paint. m_cancelled stops the run after a
 * refused or unopenable file, and m_failed records any report or file that could not be written.
 * finish ends the painter, and the destructor calls it as well.
 */
#include "printrun.h"

#include "platform/ui/printreport.h"
#include "platform/ui/reportdocument.h"

#include <QFileDialog>
#include <QPainter>
#include <QPrinter>

PrintRun::PrintRun(QWidget *parent)
    : m_parent(parent)
{}

PrintRun::~PrintRun()
{
    finish();
}

bool PrintRun::print(const GridSnapshot &grid, const ReportSettings &settings)
{
    // Once the file choice was refused or the file could not be opened, every later report is
    // skipped.
    if (m_cancelled)
        return false;
    const ReportDocument doc(grid, settings);
    // The printer is checked only while no PDF painter is open, so once a run has gone to PDF its
    // later reports follow into the same file.
    if (!m_painter && PrintReport::hasPrinter()) {
        QPrinter printer(QPrinter::HighResolution); // the default printer
        doc.setUpPrinter(&printer);
        const int pages = doc.print(&printer);
        m_pages += pages;
        return pages > 0;
    }
    // openPdf sets m_cancelled when the user refuses the name or the file cannot be opened, so the
    // run stops there.
    if (!m_painter && !openPdf(settings, doc.jobName()))
        return false;
    if (m_reportsInPdf > 0) {
        // The next report starts on a page of its own paper.
        m_pdf->setPageLayout(QPageLayout(settings.pageSize, settings.orientation, QMarginsF(),
                                         QPageLayout::Millimeter));
    }
    // Only reports after the first in this file ask for a new page first, so the first report
    // begins on the PDF's first page.
    const int pages = doc.paint(*m_painter, m_pdf.get(), m_reportsInPdf > 0);
    m_pages += pages;
    ++m_reportsInPdf;
    if (pages == 0)
        m_failed = true;
    return pages > 0;
}

bool PrintRun::openPdf(const ReportSettings &settings, const QString &suggested)
{
    // A name set through setPdfFileName, or chosen before in this run, is used without asking
    // again.
    if (m_pdfFileName.isEmpty()) {
        const QString name =
            suggested.isEmpty() ? QStringLiteral("afdruk.pdf") : suggested + QStringLiteral(".pdf");
        QString fileName =
            QFileDialog::getSaveFileName(m_parent, QStringLiteral("Afdrukken naar PDF"), name,
                                         QStringLiteral("PDF bestanden (*.pdf)"));
        if (fileName.isEmpty()) {
            m_cancelled = true;
            return false;
        }
        if (!fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            fileName += QStringLiteral(".pdf");
        m_pdfFileName = fileName;
    }
    m_pdf = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_pdf->setOutputFormat(QPrinter::PdfFormat);
    m_pdf->setOutputFileName(m_pdfFileName);
    // An empty snapshot is enough here, because only the first report's paper, orientation and job
    // name are applied.
    ReportDocument(GridSnapshot(), settings).setUpPrinter(m_pdf.get());
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_pdf.get())) {
        m_painter.reset();
        m_pdf.reset();
        m_failed = true;
        m_cancelled = true; // no file to write into: stop asking
        return false;
    }
    return true;
}

bool PrintRun::finish()
{
    if (m_painter) {
        // A failed end means the file was not completed, so finish reports false.
        if (!m_painter->end())
            m_failed = true;
        m_painter.reset();
        m_pdf.reset();
    }
    return !m_failed;
}
