/*
 * Checks TfrmWarningMessage and its helpers ShowWarningMessage and ShowInfoMessage. It covers the
 * keys that confirm or cancel for the question, warning and info kinds, the parts each kind shows,
 * and how the text is capitalised. It also checks that keys stay inside the box, that the box is
 * frameless, fixed in size and centred, and that it can be dragged by its title with reduced
 * opacity. Boxes are answered in WhenShown callbacks while the helper's call is still running. The
 * local helpers press and sendMouse drive the box.
 */
#include "common/unWarningMessage.h"

#include "platform/ui/actionbutton.h"
#include "platform/ui/actionlist.h"
#include "platform/ui/panel.h"
#include "support/modalwindow.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// Presses a key that must close the box.
void press(TfrmWarningMessage &box, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    // Any key used here must hide the box, which ends the helper's modal call.
    QTest::keyClick(&box, key, modifiers);
    EXPECT_FALSE(box.isVisible()) << "the key did not close the box";
}

// Sends a mouse event at a point local to target, with the global position mapped from it,
// straight to the widget without the event queue.
void sendMouse(QWidget *target, QEvent::Type type, Qt::MouseButton button, QPoint at)
{
    // On release no button is held, as Qt reports it; on press and move, the given button is held.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

TEST(WarningMessage, KeysGiveTheResultForEveryKindOfBox)
{
    enum Kind { Question, Warning, Info };
    struct Case
    {
        Kind kind;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool result;
    };
    // Keypad Enter is checked for the question box only; F2 and Return give true, F12 and Esc give
    // false, for every kind.
    const Case cases[] = {
        {Question, Qt::Key_F2, {}, true},
        {Question, Qt::Key_Return, {}, true},
        {Question, Qt::Key_F12, {}, false},
        {Question, Qt::Key_Escape, {}, false},
        {Question, Qt::Key_Enter, Qt::KeypadModifier, true},
        {Warning, Qt::Key_F2, {}, true},
        {Warning, Qt::Key_Return, {}, true},
        {Warning, Qt::Key_F12, {}, false},
        {Warning, Qt::Key_Escape, {}, false},
        {Info, Qt::Key_F2, {}, true},
        {Info, Qt::Key_Return, {}, true},
        {Info, Qt::Key_F12, {}, false},
        {Info, Qt::Key_Escape, {}, false},
    };
    for (const Case &c : cases) {
        // The kind appears as its enum number, 0 to 2, in the failure messages.
        const QString name =
            QStringLiteral("kind %1 key %2").arg(c.kind).arg(QKeySequence(c.key).toString());
        bool pressed = false;
        const WhenShown<TfrmWarningMessage> onBox([&](TfrmWarningMessage &box) {
            // The info box has its own title; the question and warning boxes share "LET OP!".
            EXPECT_EQ(box.pnlTitle->caption(), c.kind == Info ? "INFO" : "LET OP!")
                << qPrintable(name);
            EXPECT_FALSE(box.btnOk->isHidden());
            EXPECT_EQ(box.btnOk->text(), "F2 : OK");
            EXPECT_EQ(box.btnCancel->text(), "F12 : ANNULEER");
            // The cancel button and the help image show only on a question, and the warning icon
            // only on a warning.
            EXPECT_EQ(box.btnCancel->isHidden(), c.kind != Question) << qPrintable(name);
            EXPECT_EQ(box.imHelp->isHidden(), c.kind != Question) << qPrintable(name);
            EXPECT_EQ(box.imWarningIcon->isHidden(), c.kind != Warning) << qPrintable(name);
            // Set before the key, so a box that never showed is caught below.
            pressed = true;
            press(box, c.key, c.modifiers);
        });
        const QString text = QStringLiteral("Doorgaan?");
        bool result = false;
        switch (c.kind) {
        case Question:
            result = ShowWarningMessage(text, true);
            break;
        case Warning:
            result = ShowWarningMessage(text, false);
            break;
        case Info:
            result = ShowInfoMessage(text);
            break;
        }
        EXPECT_TRUE(pressed) << qPrintable(name);
        EXPECT_EQ(result, c.result) << qPrintable(name);
    }
}

TEST(WarningMessage, OtherWaysOfClosingGiveFalseAndCancelUndoesOk)
{
    // Closing without a command gives false.
    const WhenShown<TfrmWarningMessage> onBox([](TfrmWarningMessage &box) { box.close(); });
    EXPECT_FALSE(ShowWarningMessage(QStringLiteral("x"), true));

    // The flag follows the last command: OK, then cancel, is not confirmed.
    TfrmWarningMessage box;
    // The flag follows the last command executed: OK and then cancel ends unconfirmed.
    box.acOK->execute();
    EXPECT_TRUE(box.confirmed());
    box.acCancel->execute();
    EXPECT_FALSE(box.confirmed());
}

TEST(WarningMessage, TextShowsInCapitalsBelowAnEmptyFirstLine)
{
    struct Case
    {
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("Café geSloten, één bod!"), QStringLiteral("\nCAFé GESLOTEN, ééN BOD!")},
        {QStringLiteral(
             "Niet alle biedingen zijn naar Zelmar verstuurd!\r\nWenst u toch af te sluiten?"),
         QStringLiteral(
             "\nNIET ALLE BIEDINGEN ZIJN NAAR ZELMAR VERSTUURD!\nWENST U TOCH AF TE SLUITEN?")},
        {QString(), QStringLiteral("\n")},
        {QStringLiteral("ß ü ñ 12 & x"), QStringLiteral("\nß ü ñ 12 & X")},
    };
    for (const Case &c : cases) {
        QString shown;
        bool empty = false;
        const WhenShown<TfrmWarningMessage> onBox([&](TfrmWarningMessage &box) {
            shown = box.memWarning->toPlainText();
            // The first block is the empty line put above the text.
            empty = box.memWarning->document()->firstBlock().text().isEmpty();
            press(box, Qt::Key_F2);
        });
        EXPECT_TRUE(ShowWarningMessage(c.text, false));
        EXPECT_EQ(shown, c.shown) << qPrintable(c.text);
        EXPECT_TRUE(empty) << qPrintable(c.text);
    }
}

TEST(WarningMessage, KeysInTheBoxNeverReachTheWindowThatAsked)
{
    // A window whose Return command would count any Enter that leaked out of the box.
    QDialog window;
    ActionList list(&window);
    int windowEnters = 0;
    bool answer = false;
    Action *ask = list.addAction(QStringLiteral("F2 : VRAAG"), {Qt::Key_F2});
    QObject::connect(ask, &QAction::triggered,
                     [&] { answer = ShowWarningMessage(QStringLiteral("Zeker?"), true); });
    QObject::connect(list.addAction(QStringLiteral("ENTER"), {Qt::Key_Return}), &QAction::triggered,
                     [&] { ++windowEnters; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Return confirms the box, and the window's Return command must not run as well.
    const WhenShown<TfrmWarningMessage> onFirstBox(
        [](TfrmWarningMessage &box) { press(box, Qt::Key_Return); });
    QTest::keyClick(&window, Qt::Key_F2);
    EXPECT_TRUE(answer);
    EXPECT_EQ(windowEnters, 0);

    const WhenShown<TfrmWarningMessage> onSecondBox(
        [](TfrmWarningMessage &box) { press(box, Qt::Key_Escape); });
    QTest::keyClick(&window, Qt::Key_F2);
    EXPECT_FALSE(answer);
    EXPECT_TRUE(window.isVisible()); // Esc closed the box, not the window behind it
}

TEST(WarningMessage, BorderlessFixedBoxCentredOnTheScreen)
{
    TfrmWarningMessage box;
    EXPECT_TRUE(box.windowFlags().testFlag(Qt::FramelessWindowHint));
    // Fixed at 667x264: the minimum and maximum sizes are equal.
    EXPECT_EQ(box.size(), QSize(667, 264));
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    const QRect screen = box.screen()->geometry();
    // Centres are compared within one pixel, since an odd width such as 667 cannot be centred
    // exactly.
    EXPECT_LE(qAbs(box.geometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(qAbs(box.geometry().center().y() - screen.center().y()), 1);
}

TEST(WarningMessage, DraggingByTheTitleMovesTheBoxTranslucently)
{
    TfrmWarningMessage box;
    box.show();
    const QPoint start = box.pos();
    // A left press on the title starts the drag at the local point (100,10).
    sendMouse(box.pnlTitle, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(100, 10));
    EXPECT_TRUE(box.dragging());
    sendMouse(box.pnlTitle, QEvent::MouseMove, Qt::LeftButton, QPoint(130, 25));
    // The move is 30 and 15 pixels from the press point, and the box follows by the same amount.
    EXPECT_EQ(box.pos(), start + QPoint(30, 15));
    // While dragging, the box is at 150 of 255 opacity.
    EXPECT_DOUBLE_EQ(box.windowOpacity(), 150 / 255.0);
    // The title has moved by (30,15), so local (90,5) maps to 20 and 10 pixels from the press
    // point in screen coordinates: (30-10, 15-5).
    sendMouse(box.pnlTitle, QEvent::MouseMove, Qt::LeftButton, QPoint(90, 5));
    EXPECT_EQ(box.pos(), start + QPoint(20, 10));

    // Another button's release changes nothing; the left button's restores full opacity.
    sendMouse(box.pnlTitle, QEvent::MouseButtonRelease, Qt::RightButton, QPoint(90, 5));
    EXPECT_TRUE(box.dragging());
    EXPECT_LT(box.windowOpacity(), 1.0);
    sendMouse(box.pnlTitle, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(90, 5));
    EXPECT_FALSE(box.dragging());
    EXPECT_DOUBLE_EQ(box.windowOpacity(), 1.0);

    // Without the left button held down, moving does nothing.
    const QPoint after = box.pos();
    // A right press does not start a drag.
    sendMouse(box.pnlTitle, QEvent::MouseButtonPress, Qt::RightButton, QPoint(100, 10));
    EXPECT_FALSE(box.dragging());
    sendMouse(box.pnlTitle, QEvent::MouseMove, Qt::RightButton, QPoint(150, 30));
    EXPECT_EQ(box.pos(), after);
    EXPECT_DOUBLE_EQ(box.windowOpacity(), 1.0);
}

TEST(WarningMessage, DraggingAMaximisedBoxDoesNothing)
{
    TfrmWarningMessage box;
    // A maximised box stays in place and keeps full opacity while dragged.
    box.showMaximized();
    const QPoint start = box.pos();
    sendMouse(box.pnlTitle, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(100, 10));
    sendMouse(box.pnlTitle, QEvent::MouseMove, Qt::LeftButton, QPoint(150, 40));
    EXPECT_EQ(box.pos(), start);
    EXPECT_DOUBLE_EQ(box.windowOpacity(), 1.0);
    sendMouse(box.pnlTitle, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(150, 40));
    EXPECT_DOUBLE_EQ(box.windowOpacity(), 1.0);
}

TEST(WarningMessage, Screenshots)
{
    const QString text =
        QStringLiteral("Niet alle biedingen zijn naar Zelmar verstuurd!\r\nWenst u "
                       "toch de applicatie af te sluiten? Café");
    // Screenshots of the question and the warning box, each closed with Esc, so the call gives
    // false.
    for (bool question : {true, false}) {
        bool saved = false;
        const WhenShown<TfrmWarningMessage> onBox([&](TfrmWarningMessage &box) {
            saved = saveScreenshot(box, question ? QStringLiteral("message-question")
                                                 : QStringLiteral("message-warning"));
            press(box, Qt::Key_Escape);
        });
        EXPECT_FALSE(ShowWarningMessage(text, question));
        EXPECT_TRUE(saved);
    }
    const WhenShown<TfrmWarningMessage> onBox([&](TfrmWarningMessage &box) {
        EXPECT_TRUE(saveScreenshot(box, QStringLiteral("message-info")));
        press(box, Qt::Key_F2);
    });
    // The info box closed with F2 gives true.
    EXPECT_TRUE(ShowInfoMessage(QStringLiteral("De gegevens zijn opgeslagen.")));
}
