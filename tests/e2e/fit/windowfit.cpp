/*
 * Collects, as plain sentences, what a user could not see or read in a shown window. Four passes
 * append to one fault list in a fixed order: placement, elided labels, grid headers, footers and
 * lot cells, then tool-bar text contrast. Placement compares each visible child with the screen's
 * available area, its parent's rectangle and its minimum size hint. It skips any control inside
 * one already reported, so a single cut container gives one line. Grid headers are checked in
 * display order, and each tool bar is grabbed to an image once and sampled under each control.
 */
#include "e2e/fit/windowfit.h"

#include "common/palette.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/elidedlabel.h"
#include "platform/ui/toolbar.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QSet>

namespace {

// A text colour must reach this ratio against the bar behind it; a lower one is reported by the
// tool-bar pass.
constexpr double kReadableContrast = 4.5;
constexpr int kRowsLooked = 100; // rows of a grid whose lot numbers are looked at

// Names a control for a fault line by its object name, or its class name when it has none. A
// button's or label's text follows, cut to 40 characters, e.g. saveButton "Opslaan".
QString describe(const QWidget *w)
{
    QString name = w->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(w->metaObject()->className());
    QString text;
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        text = button->text();
    else if (const auto *label = qobject_cast<const QLabel *>(w))
        text = label->text();
    if (!text.isEmpty())
        name += QStringLiteral(" \"%1\"").arg(text.left(40));
    return name;
}

// Uses screen coordinates, so rectangles of controls with different parents and the screen's own
// rectangle compare directly.
QRect globalRect(const QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

QString rectText(const QRect &r)
{
    // Formats as (x,y wxh), e.g. a 300 by 40 control at 10,20 gives (10,20 300x40).
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A control in a scroll area's viewport may lie beyond what shows: the area scrolls to it.
bool inScrolledArea(const QWidget *w, const QWidget *window)
{
    // The viewport is a child of the scroll area, so each ancestor is tested as the viewport of
    // its own parent, up to but not including the window.
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget());
        if (area && area->viewport() == p)
            return true;
    }
    return false;
}

void placementFaults(QWidget &window, QStringList &faults)
{
    // The available geometry leaves out reserved screen areas, so a window reaching under them
    // counts as outside.
    const QRect screen = window.screen()->availableGeometry();
    if (!screen.contains(globalRect(&window)))
        faults << QStringLiteral("the window %1 lies outside the screen %2")
                      .arg(rectText(globalRect(&window)), rectText(screen));
    QSet<const QWidget *> reported;
    // findChildren lists a parent before its descendants, so a container reported earlier is
    // already in reported when its children come up.
    const auto controls = window.findChildren<QWidget *>();
    for (const QWidget *w : controls) {
        // Hidden, top-level and zero-sized controls have no geometry to judge, and a scrolled one
        // may lie outside on purpose.
        if (!w->isVisible() || w->isWindow() || w->size().isEmpty() || inScrolledArea(w, &window))
            continue;
        // Every ancestor up to the window is checked, not just the parent, so a grandchild of a
        // cut frame is skipped too.
        bool below = false; // a control within one already reported
        for (const QWidget *p = w->parentWidget(); p && p != &window; p = p->parentWidget())
            below = below || reported.contains(p);
        if (below)
            continue;
        const QRect r = globalRect(w);
        const QWidget *parent = w->parentWidget();
        // Only the first of three checks that holds is reported: outside the screen, then outside
        // the parent, then narrower than the minimum size hint. A control of fixed width (minimum
        // equal to maximum) or with an Ignored horizontal policy is not judged by its hint.
        if (!screen.contains(r)) {
            faults << QStringLiteral("%1 %2 lies outside the screen %3")
                          .arg(describe(w), rectText(r), rectText(screen));
            reported.insert(w);
        } else if (!globalRect(parent).contains(r)) {
            faults << QStringLiteral("%1 %2 is cut off by %3 %4")
                          .arg(describe(w), rectText(r), describe(parent),
                               rectText(globalRect(parent)));
            reported.insert(w);
        } else if (w->width() < w->minimumSizeHint().width() &&
                   w->minimumWidth() != w->maximumWidth() &&
                   w->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored) {
            // Narrower than its text or its parts need: what does not fit is cut.
            faults << QStringLiteral("%1 %2 is squeezed below the %3 px it needs")
                          .arg(describe(w), rectText(r))
                          .arg(w->minimumSizeHint().width());
            // A squeezed control is recorded as well, so its children, which are likely cut with
            // it, add no lines of their own.
            reported.insert(w);
        }
    }
}

// A label that gives way (the user line) shows its whole text.
void labelFaults(QWidget &window, QStringList &faults)
{
    // An ElidedLabel keeps its full text and the text it draws apart, so any difference means it
    // was elided.
    const auto labels = window.findChildren<ElidedLabel *>();
    for (const ElidedLabel *label : labels) {
        if (label->isVisible() && label->shownText() != label->text())
            faults
                << QStringLiteral("%1 is cut to \"%2\"").arg(describe(label), label->shownText());
    }
}

void gridFaults(QWidget &window, bool wholeHeaders, QStringList &faults)
{
    const auto grids = window.findChildren<DataGrid *>();
    for (const DataGrid *grid : grids) {
        if (!grid->isVisible())
            continue;
        // Maps each shown caption to the full caption shown that way. Two headers elided to the
        // same text (say both to "AAN…") cannot be told apart by the user.
        QHash<QString, QString> captionShowing;
        // Stays -1 when the grid has no visible "PARTIJ" column; the lot pass is then skipped for
        // that grid.
        int lotColumn = -1;
        // Walks the columns in display order, so a duplicate is reported on the later header and
        // names the earlier one.
        for (int c : grid->columnOrder()) {
            const QString caption = grid->column(c).caption;
            if (!grid->isColumnVisible(c) || caption.isEmpty())
                continue;
            if (caption == QStringLiteral("PARTIJ"))
                lotColumn = c;
            const QString shown = grid->shownCaption(c);
            const QString where = QStringLiteral("%1 header \"%2\"").arg(describe(grid), caption);
            // A header showing nothing or only the ellipsis is reported even without wholeHeaders.
            // With wholeHeaders, any cut is reported and the duplicate test is not reached.
            // Otherwise only duplicates are faults.
            if (shown.isEmpty() || shown == QStringLiteral("…"))
                faults << where + QStringLiteral(" shows only its ellipsis");
            else if (wholeHeaders && shown != caption)
                faults << where + QStringLiteral(" is cut to \"%1\"").arg(shown);
            else if (captionShowing.contains(shown))
                faults << where + QStringLiteral(" shows \"%1\" as \"%2\" does")
                                      .arg(shown, captionShowing.value(shown));
            // QHash::insert replaces the value, so a third header with the same shown text is
            // compared with the second.
            captionShowing.insert(shown, caption);
        }
        // Footers are checked by column index rather than display order, and not at all while the
        // footer is hidden, since the condition stops the loop at once.
        for (int c = 0; c < grid->columnCount() && grid->footerVisible(); ++c) {
            const QString total = grid->footerText(c);
            if (grid->isColumnVisible(c) && grid->shownFooterText(c) != total)
                faults << QStringLiteral("%1 footer %2 of \"%3\" shows as \"%4\"")
                              .arg(describe(grid), total, grid->column(c).caption,
                                   grid->shownFooterText(c));
        }
        if (lotColumn < 0)
            continue;
        // Only the first 100 display rows are looked at, and only data rows; the first cut lot
        // number ends the grid's check, so a narrow column gives one line.
        for (int r = 0; r < grid->displayRowCount() && r < kRowsLooked; ++r) {
            if (!grid->displayRow(r).isData())
                continue;
            const QString text = grid->cellText(r, lotColumn);
            const QString shown = grid->shownCellText(r, lotColumn);
            if (shown != text) {
                faults << QStringLiteral("%1 lot number %2 shows as \"%3\"")
                              .arg(describe(grid), text, shown);
                break;
            }
        }
    }
}

void toolBarFaults(QWidget &window, QStringList &faults)
{
    const auto bars = window.findChildren<ToolBar *>();
    for (ToolBar *bar : bars) {
        if (!bar->isVisible())
            continue;
        // The items are direct children of the bar, so their geometry is in the bar's coordinates
        // and indexes the grabbed image directly.
        const QImage picture = bar->grab().toImage();
        const auto items = bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (const QWidget *item : items) {
            const bool hasText =
                qobject_cast<const QAbstractButton *>(item) || qobject_cast<const QLabel *>(item);
            // A control that is not usable shows dimmed text on purpose.
            if (!hasText || !item->isVisible() || !item->isEnabled())
                continue;
            // The bar as it shows just inside the control's corner, where no text or image is.
            const QColor background = picture.pixelColor(item->geometry().topLeft() + QPoint(1, 1));
            // The colour the control's palette gives its foreground role, taken as the colour of
            // its text.
            const QColor text = item->palette().color(item->foregroundRole());
            const double contrast = Palette::contrastRatio(text, background);
            if (contrast < kReadableContrast)
                faults << QStringLiteral("%1 on the tool bar: text %2 on %3, contrast %4")
                              .arg(describe(item), text.name(), background.name())
                              .arg(contrast, 0, 'f', 1);
        }
    }
}

} // namespace

// An empty list means the window fits; otherwise faults come in pass order, placement first.
QStringList windowFaults(QWidget &window, bool wholeHeaders)
{
    QStringList faults;
    placementFaults(window, faults);
    labelFaults(window, faults);
    gridFaults(window, wholeHeaders, faults);
    toolBarFaults(window, faults);
    return faults;
}
