#include "common/openwindow.h"

#include "common/formstyle.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>

namespace {

// Ends a local event loop when the watched window hides.
class HideWatcher : public QObject
{
public:
    explicit HideWatcher(QEventLoop *loop)
        : m_loop(loop)
    {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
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
    if (auto *dialog = qobject_cast<QDialog *>(Window)) {
        dialog->exec();
        return;
    }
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
