/*
 * Keeps at most one progress window, held in a function-local static QPointer. ShowProgress
 * creates it on demand, updates its bar and caption, and deletes it once the work is done. The
 * window filters show and hide events of the whole application. It steps aside while a modal
 * window is open and comes back once the last such window has hidden or been destroyed.
 */
#include "common/unProgress.h"

#include "common/chrome.h"
#include "common/palette.h"
#include "platform/rtl/colors.h"
#include "platform/ui/panel.h"
#include "platform/ui/progressbar.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kBarPanelHeight = 22; // pixels
constexpr int kBarMargin = 2;       // pixels

QPointer<TfrmProgress> &progressWindow()
{
    static QPointer<TfrmProgress> window;
    return window;
}

void closeProgress()
{
    // Deleting a null pointer does nothing, so this also works with no window open. The reset
    // makes the next ShowProgress build a new window.
    delete progressWindow().data();
    progressWindow() = nullptr;
}

} // namespace

TfrmProgress::TfrmProgress(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setFixedSize(kSize);
    if (QScreen *s = screen())
        move(s->geometry().center() - QPoint(kSize.width() / 2, kSize.height() / 2));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pnlTitle = new Panel(this);
    pnlTitle->setFixedHeight(Chrome::ProgressTitleHeight);
    pnlTitle->setColor(Rtl::windowsColor(16759739));
    pnlTitle->setGradient(Rtl::windowsColor(16765650), Rtl::windowsColor(16756398));
    pnlTitle->setFont(Palette::arial(Palette::MessagePixels, true));
    column->addWidget(pnlTitle);

    pnlProgress = new Panel(this);
    pnlProgress->setFixedHeight(kBarPanelHeight);
    pnlProgress->setColor(Qt::white);
    pnlProgress->setBorderSides(Panel::Left | Panel::Right | Panel::Bottom);
    column->addWidget(pnlProgress);
    auto *barBox = new QVBoxLayout(pnlProgress);
    barBox->setContentsMargins(kBarMargin, kBarMargin, kBarMargin, kBarMargin);

    pbProgress = new ProgressBar(pnlProgress);
    pbProgress->setBackgroundColor(Rtl::windowsColor(16771304));
    pbProgress->setBarColor(Rtl::windowsColor(0x00FF00)); // lime
    barBox->addWidget(pbProgress);

    setCursor(Qt::WaitCursor);
    // The caller's window keeps the keyboard while the work goes on.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A window on top of all would cover a file dialog or a question that the work asks.
    qApp->installEventFilter(this);
}

void TfrmProgress::showAtTop()
{
    // A dialog destroyed without a Hide event leaves a null entry. Removing those entries keeps
    // such a dialog from holding the window hidden.
    m_waitingDialogs.removeAll(nullptr);
    if (!m_waitingDialogs.isEmpty())
        return;
    show();
    raise();
}

bool TfrmProgress::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Only shows and hides of other widgets matter here. The filter returns false in every case,
    // so each event still reaches its target.
    if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType() ||
        watched == this)
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!widget->isWindow() || !widget->isModal())
        return false;
    if (type == QEvent::Show) {
        if (!m_waitingDialogs.contains(widget))
            m_waitingDialogs.append(widget);
        hide();
    } else {
        m_waitingDialogs.removeAll(widget);
        showAtTop();
    }
    return false;
}

void ShowProgress(int Max, int Position, const QString &Text)
{
    try {
        // Example: Max 10 with Position 10 closes the window, and so does Max 0 at any position.
        if (Max <= 0 || Position >= Max) {
            closeProgress();
            return;
        }
        if (!progressWindow())
            progressWindow() = new TfrmProgress;
        TfrmProgress *window = progressWindow();
        window->pbProgress->setTotalParts(Max);
        window->pbProgress->setPartsComplete(Position);
        window->pnlTitle->setCaption(Text);
        window->showAtTop();
    } catch (...) {
        closeProgress();
    }
}

TfrmProgress *frmProgress()
{
    return progressWindow();
}
