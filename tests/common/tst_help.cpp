/*
 * Checks the help window as a modal dialog: its title reads INFO, its text is read-only so a typed
 * A changes nothing, CRLF line breaks come back as plain newlines, and both F12 and Esc hide it.
 */
#include "common/unHelp.h"

#include "support/modalwindow.h"

#include "platform/ui/panel.h"

#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

TEST(HelpWindow, ShowsTheOpenersTextUntilF12OrEsc)
{
    for (const Qt::Key key : {Qt::Key_F12, Qt::Key_Escape}) {
        TfrmHelp window;
        window.reInfo->setPlainText("Regel 1\r\n\r\n\"Regel 3\"");
        EXPECT_EQ(window.PNLTITLE->caption(), "INFO");
        EXPECT_TRUE(window.reInfo->isReadOnly());
        const WhenShown<TfrmHelp> onWindow([key](TfrmHelp &w) {
            EXPECT_EQ(w.size(), TfrmHelp::kSize);
            QTest::keyClick(w.reInfo, Qt::Key_A); // typing changes nothing
            QTest::keyClick(w.reInfo, key);
            EXPECT_FALSE(w.isVisible());
        });
        window.exec();
        EXPECT_EQ(window.reInfo->toPlainText(), "Regel 1\n\n\"Regel 3\"");
    }
}

} // namespace
