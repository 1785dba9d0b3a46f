#pragma once

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

// How a window wants its grid printed. Fonts are given as on screen: a pixel size counts as
// 1/96 inch on paper. Page texts may hold "[Page #]", "[Total Pages]", "[Page # of Pages #]",
// "[Date & Time Printed]", "[Date Printed]" and "[Time Printed]".
struct ReportSettings
{
    enum class Fit {
        None,          // columns keep their screen widths; what does not fit is cut off
        FitToWidth,    // columns widened or narrowed to fill the page width
        ShrinkToWidth, // columns narrowed only, where they are wider than the page
    };

    struct PageTexts
    {
        QString left;
        QString center;
        QString right;
    };

    static QFont pixelFont(const QString &family, int pixels, bool bold = false)
    {
        QFont f(family);
        f.setPixelSize(pixels);
        f.setBold(bold);
        return f;
    }

    QString title; // above the rows of the first page; may hold line breaks; none when empty
    QFont titleFont = pixelFont(QStringLiteral("Arial"), 16, true);
    Qt::Alignment titleAlignment = Qt::AlignHCenter;
    QFont font = pixelFont(QStringLiteral("Arial"), 11); // column headers, rows and footers
    QFont pageTextFont = pixelFont(QStringLiteral("Tahoma"), 11); // page header and footer

    QPageSize pageSize = QPageSize(QPageSize::Letter);
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    QMarginsF marginsMm = QMarginsF(12.7, 12.7, 12.7, 12.7);
    double headerMm = 6.35; // from the paper's top edge to the page header
    double footerMm = 6.35; // from the paper's bottom edge to the page footer

    PageTexts pageHeader;
    PageTexts pageFooter;
    QColor pageHeaderBackground; // none when invalid
    QColor pageHeaderTextColor = Qt::black;
    QColor pageFooterBackground; // none when invalid
    QColor pageFooterTextColor = Qt::black;

    Fit fit = Fit::FitToWidth;
    bool centerHorizontally = false;
    bool printFooters = false; // the grid's footer row under the last row

    QString jobName; // the print job's name; the title's first line when empty
};
