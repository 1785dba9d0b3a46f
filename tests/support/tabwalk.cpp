#include "support/tabwalk.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

bool tabTo(const QWidget *target)
{
    // More presses than any window here has controls: a chain that skips target ends the walk.
    constexpr int kMostPresses = 60;
    // A window activated after a box closed gets the keyboard through the event loop.
    static_cast<void>(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000));
    for (int press = 0; press < kMostPresses; ++press) {
        QWidget *focus = QApplication::focusWidget();
        if (focus == target)
            return true;
        // A window where nothing has the focus yet takes the first Tab itself.
        QWidget *receiver = focus ? focus : QApplication::activeWindow();
        if (!receiver)
            return false;
        QTest::keyClick(receiver, Qt::Key_Tab);
    }
    return QApplication::focusWidget() == target;
}
