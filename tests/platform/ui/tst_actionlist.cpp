/*
 * Drives ActionList and ActionButton through real key presses and mouse clicks in a shown, active
 * dialog. Window builds the dialog with a line edit holding "abc" and a table, and puts the focus
 * in the edit with the cursor at the start. add() registers a command with its keys and an
 * optional trigger counter. The tests expect a command key to be taken at window level before the
 * focused control or the dialog sees it, and the first listed command to win a shared key. A
 * command without handler, or disabled, must swallow its key, and keys of another window must be
 * ignored.
 */
#include "platform/ui/actionbutton.h"
#include "platform/ui/actionlist.h"

#include <QDialog>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A window with a line edit and a table, the focus in the line edit, and an action list.
struct Window
{
    Window()
    {
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(edit);
        layout->addWidget(table);
        edit->setText(QStringLiteral("abc"));
        dialog.show();
        dialog.activateWindow();
        // The key tests need an active window; if activation fails this reports it, but
        // construction carries on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus();
        // With the cursor at 0, a letter typed into the edit lands before "abc" and Delete removes
        // the a.
        edit->setCursorPosition(0);
    }

    // With a null counter no handler is connected, which is how a command without handler is made.
    // The lambda connection has no context object, so it lasts as long as the action.
    Action *add(const QString &caption, QList<QKeySequence> keys, int *counter)
    {
        Action *action = list->addAction(caption, keys);
        if (counter)
            QObject::connect(action, &QAction::triggered, [counter] { ++*counter; });
        return action;
    }

    QDialog dialog;
    // These are children of the dialog, which frees them. dialog is declared first, so it exists
    // when these initialisers take its address.
    QLineEdit *edit = new QLineEdit(&dialog);
    QTableWidget *table = new QTableWidget(3, 2, &dialog);
    ActionList *list = new ActionList(&dialog);
};

} // namespace

TEST(ActionList, WindowKeysReachTheCommandBeforeTheFocusedControl)
{
    struct Case
    {
        const char *name;
        QKeyCombination key;
    };
    const Case cases[] = {
        {"F2", Qt::Key_F2},
        {"Enter", Qt::Key_Return},
        {"Esc", Qt::Key_Escape},
        {"Del", Qt::Key_Delete},
        {"Ctrl+R", Qt::ControlModifier | Qt::Key_R},
        {"Alt+O", Qt::AltModifier | Qt::Key_O},
        {"plain letter", Qt::Key_A},
    };
    for (const Case &c : cases) {
        // Each key is tried with the focus in the edit and in the table. A fresh Window each time
        // means no command or text carries over between runs.
        for (bool inTable : {false, true}) {
            Window w;
            int runs = 0;
            w.add(QStringLiteral("X"), {QKeySequence(c.key)}, &runs);
            // The cast gives both branches of the conditional the same pointer type.
            QWidget *target = inTable ? static_cast<QWidget *>(w.table) : w.edit;
            target->setFocus();
            QTest::keyClick(target, c.key.key(), c.key.keyboardModifiers());
            EXPECT_EQ(runs, 1) << c.name << (inTable ? " in table" : " in edit");
            // Had A or Delete reached the edit, its text would no longer read abc.
            EXPECT_EQ(w.edit->text(), "abc") << c.name << ": the edit saw the key";
            // QDialog closes itself on Esc, so a dialog that is still visible shows the command
            // took Esc before the dialog did.
            EXPECT_TRUE(w.dialog.isVisible()) << c.name << ": the dialog handled the key itself";
        }
    }
}

TEST(ActionList, KeysWithoutCommandStillReachTheControl)
{
    Window w;
    int runs = 0;
    w.add(QStringLiteral("X"), {QKeySequence(Qt::Key_F2)}, &runs);
    // Delete has no command here, so it reaches the edit and removes the a at the cursor. X then
    // gives "xbc".
    QTest::keyClick(w.edit, Qt::Key_Delete);
    QTest::keyClick(w.edit, Qt::Key_X);
    EXPECT_EQ(w.edit->text(), "xbc");
    EXPECT_EQ(runs, 0);
}

TEST(ActionList, FirstCommandInTheListTakesASharedKey)
{
    Window w;
    int first = 0;
    int second = 0;
    // F8 belongs to both commands, and the one added first must take it.
    w.add(QStringLiteral("EINDGEBRUIKER"), {Qt::Key_F8}, &first);
    w.add(QStringLiteral("F8 : VERVERSEN"), {Qt::Key_F2, Qt::Key_F8}, &second);
    QTest::keyClick(w.edit, Qt::Key_F8);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST(ActionList, CommandWithoutHandlerOrDisabledTakesItsKeyAndDoesNothing)
{
    Window w;
    int later = 0;
    // A command without handler still owns F8 and Delete. F8 must not fall through to the later F8
    // command, and Delete must not reach the edit.
    w.add(QStringLiteral("no handler"), {QKeySequence(Qt::Key_F8), QKeySequence(Qt::Key_Delete)},
          nullptr);
    w.add(QStringLiteral("F8 : AFDRUKKEN"), {QKeySequence(Qt::Key_F8)}, &later);
    int disabledRuns = 0;
    Action *disabled = w.add(QStringLiteral("disabled"), {QKeySequence(Qt::Key_F6)}, &disabledRuns);
    disabled->setEnabled(false);

    QTest::keyClick(w.edit, Qt::Key_F8);
    QTest::keyClick(w.edit, Qt::Key_Delete);
    QTest::keyClick(w.edit, Qt::Key_F6);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(disabledRuns, 0);
    EXPECT_EQ(w.edit->text(), "abc");
    // execute() on a disabled command returns false and runs nothing.
    EXPECT_FALSE(disabled->execute());

    // Once re-enabled, the same key runs the command once.
    disabled->setEnabled(true);
    QTest::keyClick(w.edit, Qt::Key_F6);
    EXPECT_EQ(disabledRuns, 1);
}

TEST(ActionList, EnterOnTheKeypadCountsAsEnter)
{
    Window w;
    int runs = 0;
    w.add(QStringLiteral("F2 : OK"), {QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_Return)},
          &runs);
    // Keypad Enter arrives as Key_Enter with KeypadModifier, yet it matches the command's Return
    // key. With the plain Return that makes two runs.
    QTest::keyClick(w.edit, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(w.edit, Qt::Key_Return);
    EXPECT_EQ(runs, 2);
}

TEST(ActionList, KeysOfAnotherWindowDoNotReachTheCommands)
{
    Window w;
    int runs = 0;
    w.add(QStringLiteral("X"), {QKeySequence(Qt::Key_F2)}, &runs);
    // other has no ActionList. Its F2 must not reach the first dialog's commands, even though both
    // dialogs are shown.
    QDialog other;
    auto *otherEdit = new QLineEdit(&other);
    other.show();
    QTest::keyClick(otherEdit, Qt::Key_F2);
    EXPECT_EQ(runs, 0);
}

TEST(ActionList, KeysWorkWhetherOrNotAButtonShowsTheCommand)
{
    Window w;
    int runs = 0;
    Action *excel = w.add(QStringLiteral("F9 : EXCEL"), {QKeySequence(Qt::Key_F9)}, &runs);
    auto *button = new ActionButton(excel, &w.dialog);
    // A hidden button does not take the key away from its command.
    button->setVisible(false);
    QTest::keyClick(w.edit, Qt::Key_F9);
    EXPECT_EQ(runs, 1);

    // A hidden command is disabled too, as with every QAction; its button hides with it.
    button->setVisible(true);
    excel->setVisible(false);
    EXPECT_TRUE(button->isHidden());
    QTest::keyClick(w.edit, Qt::Key_F9);
    EXPECT_EQ(runs, 1);
    excel->setVisible(true);
    EXPECT_FALSE(button->isHidden());
    // Once the action is visible again, F9 runs it and the button shows.
    QTest::keyClick(w.edit, Qt::Key_F9);
    EXPECT_EQ(runs, 2);
}

TEST(ActionButton, ShowsTheCommandCaptionFollowsItsStateAndExecutesIt)
{
    Window w;
    int runs = 0;
    Action *action = w.add(QStringLiteral("VEILING && PRIJS"), {QKeySequence(Qt::Key_F3)}, &runs);
    ActionButton button(action, &w.dialog);
    button.show();
    EXPECT_EQ(button.text(), "VEILING && PRIJS"); // shown as "VEILING & PRIJS"
    // NoFocus means a click on the button leaves the focus where it was.
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);

    action->setText(QStringLiteral("F2 : &OK"));
    EXPECT_EQ(button.text(), "F2 : &OK");
    // An own caption overrides the action's text from then on, so later setText calls no longer
    // reach the button.
    button.setOwnCaption(QStringLiteral("F1 : BOD OPSLAAN"));
    EXPECT_EQ(button.text(), "F1 : BOD OPSLAAN");
    action->setText(QStringLiteral("F1 : OPSLAAN"));
    EXPECT_EQ(button.text(), "F1 : BOD OPSLAAN");

    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    // Disabling the action disables its button, so the second click runs nothing.
    action->setEnabled(false);
    EXPECT_FALSE(button.isEnabled());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
}

TEST(ActionButton, CommandKeyWinsOverAButtonAccelerator)
{
    Window w;
    int viaKey = 0;
    int viaButton = 0;
    // Alt+O is the key of the "key" command and also the &O accelerator of the shown button; the
    // command key must win.
    w.add(QStringLiteral("key"), {QKeySequence(Qt::AltModifier | Qt::Key_O)}, &viaKey);
    Action *ok = w.add(QStringLiteral("F2 : &OK"), {QKeySequence(Qt::Key_F2)}, &viaButton);
    auto *button = new ActionButton(ok, &w.dialog);
    button->show();
    QTest::keyClick(w.edit, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(viaKey, 1);
    EXPECT_EQ(viaButton, 0);
}
