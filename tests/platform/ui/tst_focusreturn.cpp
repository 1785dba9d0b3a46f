#include "platform/ui/focusreturn.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A window with the control the user was in and another one.
struct Window
{
    Window()
    {
        auto *layout = new QVBoxLayout(&widget);
        layout->addWidget(saved);
        layout->addWidget(other);
        widget.show();
        widget.activateWindow();
    }

    QWidget widget;
    QLineEdit *saved = new QLineEdit; // children of widget
    QLineEdit *other = new QLineEdit;
};

bool activated(QWidget &window)
{
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 5000);
}

} // namespace

// What happens while a box is open does not decide where the keyboard goes on: the focus moved
// to another control of the window (the window would give it back to that one) or another
// window was activated meanwhile.
TEST(FocusReturn, GivesTheFocusBackToTheSavedControlInItsWindow)
{
    struct Case
    {
        const char *what;
        bool otherWindow;
    };
    for (const Case c : {Case{"the focus moved within the window", false},
                         Case{"another window activated as well", true}}) {
        SCOPED_TRACE(c.what);
        Window window;
        ASSERT_TRUE(activated(window.widget));
        window.saved->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), window.saved);
        QWidget elsewhere;
        {
            const FocusReturn focusReturn;
            window.other->setFocus();
            if (c.otherWindow) {
                elsewhere.show();
                elsewhere.activateWindow();
                ASSERT_TRUE(activated(elsewhere));
            }
        }
        EXPECT_TRUE(activated(window.widget));
        EXPECT_EQ(window.widget.focusWidget(), window.saved);
        EXPECT_EQ(QApplication::focusWidget(), window.saved);
    }
}
