#pragma once

// The steps the bids overview's tests take as a user would: open the window, focus a bid, answer
// a message box; and the texts the boxes show.

#include "tst_viewbids_window.h"

#include "bidding/unViewBids.h"
#include "common/unWarningMessage.h"
#include "platform/ui/datagrid.h"
#include "support/modalwindow.h"

#include <QTextEdit>

#include <functional>

// The window opened through its routine; steps run on it once it shows, then F12 closes it.
inline void withViewBids(int supplyId, const std::function<void(TfrmViewBids &)> &steps)
{
    const WhenShown<TfrmViewBids> onWindow([&](TfrmViewBids &window) {
        steps(window);
        QTest::keyClick(&window, Qt::Key_F12);
    });
    EXPECT_TRUE(OpenViewBids(supplyId));
}

// Focuses the bid in the grid as the user would, moving away first when the grid is on it
// already, so that the window takes the bid as newly focused.
inline void focusBid(TfrmViewBids &window, int bidId)
{
    DataGrid *grid = window.cxGridBids;
    int row = -1;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        if (grid->value(r, QStringLiteral("bidid")).toInt() == bidId)
            row = r;
    }
    ASSERT_GE(row, 0) << "bid " << bidId << " is not listed";
    if (grid->focusedSourceRow() == row) {
        ASSERT_TRUE(grid->setFocusedSourceRow(row == 0 ? 1 : 0));
    }
    ASSERT_TRUE(grid->setFocusedSourceRow(row));
}

// Answers the message box that shows with F2, keeping its text.
inline WhenShown<TfrmWarningMessage> answer(QString *text, Qt::Key key = Qt::Key_F2)
{
    return WhenShown<TfrmWarningMessage>([text, key](TfrmWarningMessage &box) {
        *text = box.memWarning->toPlainText().trimmed();
        QTest::keyClick(&box, key);
    });
}

// A message box's text as it shows it: in capitals, one line break for each.
inline QString shownText(const QString &text)
{
    QString t = text.toUpper();
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t;
}

// What a refusal shows: the window's line, then the server's reason.
inline QString refusalText(const char *line, QLatin1String reason)
{
    return shownText(QString::fromLatin1(line) + QStringLiteral("\r\n\r\n") + QString(reason));
}
