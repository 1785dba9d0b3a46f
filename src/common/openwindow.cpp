#include "common/openwindow.h"

#include "common/formstyle.h"
#include "platform/ui/focusreturn.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace {

// Ends a local event loop when the watched window is closed.
class HideWatcher : public QObject
{
public:
    explicit HideWatcher(QEventLoop *loop)
        : m_loop(loop)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A minimised window is hidden too, but still visible to Qt: it stays open.
        if (event->type() == QEvent::Hide && !static_cast<QWidget *>(watched)->isVisible())
            m_loop->quit();
        return false;
    }

private:
    QEventLoop *m_loop;
};

} // namespace

void ShowStyledModal(QWidget *Window, OpenAs How)
{
    ApplyFormStyle(Window);
    if (How == OpenAs::Maximized)
        MaximizeForm(Window);
    // Not QDialog::exec(): a window that loads its data while it shows runs the event loop, and a
    // key or a reply that closes it then would leave exec() waiting on a hidden window for ever.
    auto *dialog = qobject_cast<QDialog *>(Window);
    if (dialog)
        dialog->setResult(0);
    const FocusReturn focusReturn;
    QEventLoop loop;
    HideWatcher watcher(&loop);
    const QPointer<QWidget> window(Window);
    Window->installEventFilter(&watcher);
    QObject::connect(Window, &QObject::destroyed, &loop, &QEventLoop::quit);
    Window->setWindowModality(Qt::ApplicationModal);
    Window->show();
    if (Window->isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (window)
        window->removeEventFilter(&watcher);
}
