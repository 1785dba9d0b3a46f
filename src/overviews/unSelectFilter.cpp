/*
 * Builds a small borderless picker that lists filter names and reports which one was chosen. The
 * constructor builds the window and its list, then adds the F2 OK command. OK only sets a flag and
 * closes the window, so ShowSelectFilter reads the selection in its closing callback. Enter in the
 * list and a double click in the list both reach the same OK handler through the event filter.
 */
#include "overviews/unSelectFilter.h"

#include "common/openwindow.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/command.h"
#include "platform/ui/desktop.h"
#include "platform/ui/panel.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QListWidget>
#include <QScreen>
#include <QStyle>

namespace {

// Used as the layout margin on every side, so the black window background shows through as a frame
// this many pixels wide around the content.
constexpr int kFrame = 2; // pixels of the black frame

} // namespace

TfrmSelectFilter::TfrmSelectFilter(QWidget *parent)
    : TfrmStandard(parent)
{
    buildControls();
    addCommands();
}

void TfrmSelectFilter::buildControls()
{
    setWindowTitle(QStringLiteral("SELECTEER FILTER"));
    PNLTITLE->setCaption(QStringLiteral("SELECTEER FILTER"));
    pnlHeader->hide();
    Desktop::setNoBorder(this);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    layout()->setContentsMargins(kFrame, kFrame, kFrame, kFrame);
    resize(kSize);
    // Centres the window on its screen: for 353x399 the top-left corner lands 176 px left of and
    // 199 px above the screen's centre, using integer halves. Without a screen the window keeps
    // its position.
    if (const QScreen *s = screen())
        move(s->geometry().center() - QPoint(kSize.width() / 2, kSize.height() / 2));

    lbFilters = new QListWidget(RzPanel1);
    lbFilters->setObjectName(QStringLiteral("lbFilters"));
    lbFilters->setSelectionMode(QAbstractItemView::SingleSelection);
    // Both the list and its viewport are filtered, because key presses reach the list itself while
    // double clicks reach the viewport.
    lbFilters->installEventFilter(this);
    lbFilters->viewport()->installEventFilter(this);
    RzPanel1->layout()->addWidget(lbFilters);
}

void TfrmSelectFilter::addCommands()
{
    acOK = addCommand(alKweker, nullptr,
                      {QStringLiteral("F2 : OK"),
                       {QKeySequence(Qt::Key_F2)},
                       style()->standardIcon(QStyle::SP_DialogOkButton)},
                      this, &TfrmSelectFilter::acOKExecute);
    btnOK = AddToolButton(acOK);
}

QString TfrmSelectFilter::SelectedName() const
{
    const QList<QListWidgetItem *> selected = lbFilters->selectedItems();
    // With single selection there is at most one selected item.
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void TfrmSelectFilter::acOKExecute()
{
    // The flag is set before closing so that the closing callback already sees it.
    m_ok = true;
    close();
}

bool TfrmSelectFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lbFilters && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            acOKExecute();
            // Returning true keeps the list from handling the Enter itself.
            return true;
        }
    } else if (watched == lbFilters->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        acOKExecute();
        return true;
    }
    return TfrmStandard::eventFilter(watched, event);
}

void ShowSelectFilter(const QStringList &Names, QString &Chosen)
{
    // Cleared first, so every path that does not end in OK leaves it empty.
    Chosen.clear();
    OpenModal<TfrmSelectFilter>(
        QStringLiteral("ShowSelectFilter"), OpenAs::Normal,
        [&](TfrmSelectFilter &window) {
            window.lbFilters->addItems(Names);
            // The keys start in the list on its first name, so F2 at once opens that one.
            window.lbFilters->setCurrentRow(0);
            window.lbFilters->setFocus();
            window.SetFitToScreen(false);
        },
        [&](const TfrmSelectFilter &window) {
            if (window.OKFlag())
                Chosen = window.SelectedName();
        });
}
