#pragma once

#include "platform/ui/gridsnapshot.h"
#include "platform/ui/reportsettings.h"

#include <QString>

#include <memory>

class QPainter;
class QPrinter;
class QWidget;

// Reports printed at once, one after another, without asking per report: on the default printer
// each report is a print job of its own. Where the system has no printer, the user names a PDF
// file at the first report and every report of the run goes into that one file, each from a new
// page; so a run asks at most once.
class PrintRun
{
public:
    explicit PrintRun(QWidget *parent = nullptr);
    // Ends the PDF file when finish() was not called.
    ~PrintRun();
    PrintRun(const PrintRun &) = delete;
    PrintRun &operator=(const PrintRun &) = delete;

    // Writes the PDF file here instead of asking for its name (no effect once asked).
    void setPdfFileName(const QString &fileName) { m_pdfFileName = fileName; }

    // False when the report was not printed: printing failed, or the user cancelled the choice
    // of the PDF file, after which the run prints nothing more.
    bool print(const GridSnapshot &grid, const ReportSettings &settings);
    // Ends the PDF file; false when it could not be written.
    bool finish();

    // The run prints nothing more: the user cancelled the choice of the PDF file, or the file
    // cannot be written.
    bool stopped() const { return m_cancelled; }
    // Pages printed so far, over all reports.
    int pages() const { return m_pages; }
    // The PDF file of the run; empty where a printer took the reports, or before the first.
    QString pdfFileName() const { return m_pdfFileName; }

private:
    bool openPdf(const ReportSettings &settings, const QString &suggested);

    QWidget *m_parent;
    QString m_pdfFileName;
    std::unique_ptr<QPrinter> m_pdf;
    std::unique_ptr<QPainter> m_painter;
    bool m_cancelled = false;
    bool m_failed = false;
    int m_pages = 0;
    int m_reportsInPdf = 0;
};
