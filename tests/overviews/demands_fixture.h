#pragma once

#include "e2e/tst_datasets_fixture.h"

#include "overviews/unCultivarSelection.h"
#include "platform/ui/datagrid.h"
#include "support/modalwindow.h"

#include <QApplication>
#include <QTreeView>

// A fresh demo server with the buyer and the commissionair logged in (DataSetsTest); the windows
// work for the buyer unless a test switches to the commissionair. The kept cultivar picker is
// freed after each test.
class DemandsTest : public DataSetsTest
{
protected:
    void SetUp() override
    {
        DataSetsTest::SetUp();
        if (HasFatalFailure())
            return;
        workFor(m_buyer);
    }

    void TearDown() override
    {
        FreeCultivarSelection();
        dmXBQClient = nullptr;
        DataSetsTest::TearDown();
    }

    void workFor(Client &client) { dmXBQClient = client.module.get(); }

    static void activate(QWidget &window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The text a grid shows in a column (by field) of its focused row.
    static QString focusedText(DataGrid *grid, const QString &field)
    {
        const GridRowRef row = grid->focusedRow();
        return row.isData() ? grid->cellText(row.displayRow, grid->columnByField(field))
                            : QString();
    }

    static QStringList columnTexts(DataGrid *grid, const QString &field)
    {
        QStringList texts;
        for (int r = 0; r < grid->displayRowCount(); ++r)
            texts << grid->cellText(r, grid->columnByField(field));
        return texts;
    }

    // Double-clicks the grid's row shown at displayRow.
    static void doubleClickRow(DataGrid *grid, int displayRow)
    {
        grid->setFocusedDisplayRow(displayRow);
        QTreeView *view = grid->view();
        const QRect cell = view->visualRect(view->currentIndex());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Focuses the first row shown whose field reads text; false when none does.
    static bool focusRowWith(DataGrid *grid, const QString &field, const QString &text)
    {
        const int column = grid->columnByField(field);
        for (int r = 0; r < grid->displayRowCount(); ++r) {
            if (grid->cellText(r, column) == text) {
                grid->setFocusedDisplayRow(r);
                return true;
            }
        }
        return false;
    }

    static void pressInFocus(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
};
