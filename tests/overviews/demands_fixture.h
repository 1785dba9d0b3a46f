#pragma once

#include "e2e/tst_datasets_fixture.h"

#include "data/unConstants.h"
#include "data/unSession.h"
#include "data/unUser.h"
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
        workFor(m_buyer, LevelBuyer);
    }

    void TearDown() override
    {
        FreeCultivarSelection();
        dmXBQClient = nullptr;
        DataSetsTest::TearDown();
    }

    // The windows work in client's module, for its user as the login left him (level as the
    // client knows it), with the demands of that user.
    void workFor(Client &client, int level)
    {
        dmXBQClient = client.module.get();
        auto user = std::make_unique<TUser>();
        user->SetUserID(client.userId);
        user->SetLoginUserID(client.userId);
        user->SetUserLevel(level);
        client.module->Session().SetLoggedInUser(std::move(user));
        client.module->Session().Reload(Follower::Demands);
    }

    // The commissionair of client works for the end buyer with id endBuyer.
    static void chooseEndBuyer(Client &client, int endBuyer, const QString &name = {},
                               const QString &initials = {})
    {
        TUser chosen;
        chosen.SetUserID(endBuyer);
        chosen.SetUserName(name);
        chosen.SetUserInitials(initials);
        client.module->Session().SelectEndBuyer(chosen);
        client.module->Session().Reload(Follower::Demands);
    }

    qint64 demandsOnServer(int owner)
    {
        return serverCount(
            QStringLiteral("SELECT COUNT(*) FROM TBLSUPPLYREQUEST WHERE srquserid = ") +
            QString::number(owner));
    }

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
