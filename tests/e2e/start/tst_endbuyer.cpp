/*
 * End-to-end checks of the end-buyer choice in the started program. The tests cover choosing by
 * name or sub number, the demands and transactions that follow the choice, and the key remembered
 * in the settings file next to the executable. They also cover temporary choices and their
 * restore, refusals for other users, and failures during the switch. Each test drives the main
 * window through the fixture's run, whose modal watcher scripts the end-buyer dialog and confirms
 * message boxes. Tests that loop over starts remove the settings file or write it fresh, then
 * reset the program at the end of each round.
 */
#include "e2e/start/tst_endbuyer_fixture.h"

#include "common/unMoxMenuButton.h"
#include "platform/ui/panel.h"
#include "support/demandrow.h"
#include "support/modulelogin.h"
#include "support/roundtrip.h"

#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>

TEST_F(EndBuyerTest, ChosenByNameOrSubNumberHisDemandsAndTransactionsAreLoadedAndRemembered)
{
    // The text is typed into the sub-number field or the name field. Each case expects the end
    // buyer's id and his part of the user line.
    const struct
    {
        bool subNumber;
        const char *typed;
        int id;
        const char *line; // the end buyer in the user line
    } cases[] = {
        {false, "flora", 6, "BLOEMENHANDEL FLORA, BHF"},
        {true, "101", 4, "TUINCENTRUM GROENRIJK, TGR"},
        {false, "Oosterhout", 7, "KWEKERIJ OOSTERHOUT, KOH"},
    };
    // A settings file with only the server section lets the choice be remembered.
    writeSettings("");
    startAs("commissionair");
    showMain();
    // What the progress window says while the demands load.
    QString progress;
    // Records the progress window's title at every state change of the demands, which catches it
    // while the load runs.
    QObject::connect(&dm().tblSupplyRequestUser(), &Db::ClientDataSet::stateChanged, &main(),
                     [&progress] {
                         if (frmProgress())
                             progress = frmProgress()->pnlTitle->caption();
                     });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        progress.clear();
        const int before = dm().Session().SelectedEndBuyer().UserID();
        const Shown shown = pressF8(enterIn(c.subNumber, c.typed));
        EXPECT_EQ(shown.windows, QStringList{QStringLiteral("TfrmEindGebruikers")});
        // Each case picks a buyer other than the current one, so a real switch and reload happen.
        EXPECT_NE(before, c.id);
        EXPECT_TRUE(dm().Session().EndBuyerChosen());
        EXPECT_EQ(dm().Session().SelectedEndBuyer().UserID(), c.id);
        EXPECT_EQ(main().lblUser->text(), expectedUserLine(c.line));
        EXPECT_EQ(progress, QStringLiteral("KOPER WORDT INGELADEN"));
        // The progress window is gone once the switch ends.
        EXPECT_EQ(frmProgress(), nullptr);
        expectDataOf(c.id);
        EXPECT_EQ(rememberedEndBuyer(), c.id);
    }
    // The demo's end buyers 4 and 6 have demands and transactions of their own.
    EXPECT_FALSE(dm().tblTransactionsFilteredKoper().isEmpty());
}

TEST_F(EndBuyerTest, DemandsOfTheChosenEndBuyerArriveFromOtherSessionsAndOthersDoNot)
{
    startAs("commissionair");
    showMain();
    // A second client, logged in as another user of the same server, writes demands that the
    // commissionair's client may be sent.
    TdmXBQClient endBuyer(std::make_unique<Sys::MemoryPasswordStore>());
    endBuyer.SetClientMode(1);
    ASSERT_TRUE(logInModule(endBuyer, s_server->port(), QStringLiteral("eindkoper1"),
                            QStringLiteral("eindkoper1"))
                    .verified);
    Db::ClientDataSet &theirs = endBuyer.tblSupplyRequestUser();
    // The second client opens the demands of end buyer 4, so its new rows belong to that end
    // buyer.
    theirs.params().paramByName(u"userid").setInteger(4);
    theirs.setProviderFilter(QStringLiteral("srquserid=4"));
    theirs.open();
    Db::ClientDataSet &demands = dm().tblSupplyRequestUser();
    // Counts the rows the server pushes into the commissionair's demands.
    QSignalSpy arrived(&demands, &Db::ClientDataSet::afterApplyRow);

    // Before the choice the commissionair's own demands are listed: end buyer 1's stay away.
    applyNewDemand(theirs, 4);
    // A round trip on the socket lets any pushed row arrive before the count is checked.
    ASSERT_TRUE(roundTrip(dm().AstaClientSocket1()));
    EXPECT_EQ(arrived.count(), 0);

    pressF8(enterIn(true, "101"));
    ASSERT_EQ(dm().Session().SelectedEndBuyer().UserID(), 4);
    const int listed = demands.recordCount();
    applyNewDemand(theirs, 4);
    // Once end buyer 4 is chosen, his new demand arrives, within five seconds at most.
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.count() == 1; }, 5000));
    EXPECT_EQ(demands.recordCount(), listed + 1);
    expectAllRowsOf(demands, u"srquserid", 4);

    // Another end buyer chosen: end buyer 1's demands stay away again.
    pressF8(enterIn(true, "102"));
    // Sub number 102 selects end buyer 5, so demands of end buyer 4 are no longer delivered.
    ASSERT_EQ(dm().Session().SelectedEndBuyer().UserID(), 5);
    arrived.clear();
    applyNewDemand(theirs, 4);
    ASSERT_TRUE(roundTrip(dm().AstaClientSocket1()));
    EXPECT_EQ(arrived.count(), 0);
    expectAllRowsOf(demands, u"srquserid", 5);
}

TEST_F(EndBuyerTest, TheStartSelectsTheRememberedEndBuyerOnlyWhenHeIsStillHis)
{
    // The settings text follows the server section. nullptr writes no file; an empty string writes
    // a file without the key.
    const struct
    {
        const char *login;
        const char *settings; // after the server section; nullptr: no settings file
        int chosen;           // 0: none
        const char *line;     // the end of the user line
    } cases[] = {
        {"commissionair", "[Koper]\r\neindgebruiker=5\r\n", 5,
         "GESELECTEERDE EINDKOPER = EXPORT HOLLAND BULBS, EHB"},
        {"commissionair", "[koper]\r\nEindGebruiker=$7\r\n", 7,
         "GESELECTEERDE EINDKOPER = KWEKERIJ OOSTERHOUT, KOH"},
        {"commissionair", "[Koper]\r\neindgebruiker=8\r\n", 0, "GESELECTEERDE EINDKOPER = "},
        {"commissionair", "", 0, "GESELECTEERDE EINDKOPER = "},
        {"commissionair", nullptr, 0, "GESELECTEERDE EINDKOPER = "},
        {"commissionair4", "[Koper]\r\neindgebruiker=5\r\n", 5,
         "GESELECTEERDE EINDKOPER = EXPORT HOLLAND BULBS, EHB"},
        {"commissionair4", "[Koper]\r\neindgebruiker=6\r\n", 0, "GESELECTEERDE EINDKOPER = "},
        {"koper", "[Koper]\r\neindgebruiker=5\r\n", 0, "BLOEMBOLLENHANDEL DE VRIES"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.login) + " / " + (c.settings ? c.settings : "no file"));
        // Each round starts without a file, so only this case's settings are read.
        QFile::remove(settingsPath());
        if (c.settings)
            writeSettings(c.settings);
        // Clears the recorded dialogs, so startAs checks only this start's messages.
        m_shown = {};
        startAs(c.login);
        EXPECT_EQ(dm().Session().EndBuyerChosen(), c.chosen != 0);
        EXPECT_EQ(dm().Session().SelectedEndBuyer().UserID(), c.chosen);
        EXPECT_TRUE(main().lblUser->text().endsWith(QString::fromLatin1(c.line)))
            << main().lblUser->text().toStdString();
        // Without an end buyer the data filters fall back to the logged-in user's own id.
        const int owner = c.chosen ? c.chosen : dm().Session().LoggedInUser()->UserID();
        EXPECT_EQ(dm().tblSupplyRequestUser().providerFilter(),
                  QStringLiteral("srquserid=%1").arg(owner));
        EXPECT_EQ(dm().tblTransactionsFilteredKoper().providerFilter(),
                  QStringLiteral("trabuyerid=%1").arg(owner));
        expectAllRowsOf(dm().tblSupplyRequestUser(), u"srquserid", owner);
        // Starting never creates the settings file when there was none.
        EXPECT_EQ(QFile::exists(settingsPath()), c.settings != nullptr);
        // Ends the program so the next case starts fresh.
        m_program.reset();
    }
}

TEST_F(EndBuyerTest, WithoutASettingsFileTheChoiceWorksAndIsNotRemembered)
{
    startAs("commissionair");
    showMain();
    EXPECT_EQ(pressF8(enterIn(false, "bulbs")).messages, QStringList());
    EXPECT_EQ(dm().Session().SelectedEndBuyer().UserID(), 5);
    expectDataOf(5);
    EXPECT_FALSE(QFile::exists(settingsPath()));
    // No write anywhere may hold the key when there is no file.
    EXPECT_FALSE(everythingWritten().contains("eindgebruiker"));

    // After a restart without the file, no end buyer is chosen.
    m_program.reset();
    startAs("commissionair");
    EXPECT_FALSE(dm().Session().EndBuyerChosen());
    EXPECT_EQ(dm().Session().SelectedEndBuyer().UserID(), 0);
}

TEST_F(EndBuyerTest, EveryWayToTheCommandOpensTheChoiceOnBothMenuPages)
{
    startAs("commissionair");
    showMain();
    const struct
    {
        const char *way;
        std::function<void()> trigger;
    } ways[] = {
        {"F8", [&] { QTest::keyClick(&main(), Qt::Key_F8); }},
        {"header button", [&] { main().btnEndUser->click(); }},
        {"user line", [&] { QTest::mouseClick(main().lblUser, Qt::LeftButton); }},
    };
    // F8, the header button and the user line are tried on both menu pages. Each opens only the
    // dialog, which is then cancelled.
    for (QWidget *page :
         {static_cast<QWidget *>(main().TabSheet1), static_cast<QWidget *>(main().TabSheet2)}) {
        main().pcKoper->setCurrentWidget(page);
        for (const auto &w : ways) {
            SCOPED_TRACE(page->objectName().toStdString() + " / " + w.way);
            EXPECT_EQ(run(w.trigger, cancel).windows,
                      QStringList{QStringLiteral("TfrmEindGebruikers")});
        }
    }
    main().pcKoper->setCurrentWidget(main().TabSheet1);
    // On the first page the end-buyer menu button's title panel opens the dialog as well.
    EXPECT_EQ(
        run([&] { QTest::mousePress(main().mnbEindKoper->titlePanel(), Qt::LeftButton); }, cancel)
            .windows,
        QStringList{QStringLiteral("TfrmEindGebruikers")});
    // After all the cancels, still no end buyer is chosen.
    EXPECT_FALSE(dm().Session().EndBuyerChosen());
}

TEST_F(EndBuyerTest, AnotherUserIsToldTheFunctionIsNotForHimAndGetsNoChoice)
{
    writeSettings("");
    startAs("koper");
    showMain();
    const QString refusal =
        QStringLiteral("DEZE FUNCTIE IS NIET BESCHIKBAAR VOOR DE AANGEMELDE GEBRUIKER");
    // Key, user line and a direct call each show only the refusal box, and the direct call reports
    // no change.
    for (const auto &trigger : std::initializer_list<std::function<void()>>{
             [&] { QTest::keyClick(&main(), Qt::Key_F8); },
             [&] { QTest::mouseClick(main().lblUser, Qt::LeftButton); },
             [] { EXPECT_FALSE(ChooseEndBuyer()); }}) {
        const Shown shown = run(trigger, cancel);
        EXPECT_EQ(shown.windows, QStringList{QStringLiteral("TfrmWarningMessage")});
        EXPECT_EQ(shown.messages, QStringList{refusal});
    }
    EXPECT_FALSE(dm().Session().EndBuyerChosen());
    // The file exists but holds no key, so the reading returns -9999.
    EXPECT_EQ(rememberedEndBuyer(), -9999);
}

TEST_F(EndBuyerTest, CancelAfterBrowsingChangesNothing)
{
    writeSettings("[Koper]\r\neindgebruiker=5\r\n");
    startAs("commissionair");
    ASSERT_EQ(dm().Session().SelectedEndBuyer().UserID(), 5);
    showMain();
    const QString line = main().lblUser->text();
    const QByteArray settings = everythingWritten();
    Db::ClientDataSet &list = dm().SpOverviewSubNrsByUserID();
    // Any reload of the demands would show here as a state change.
    QSignalSpy demandsReloaded(&dm().tblSupplyRequestUser(), &Db::ClientDataSet::stateChanged);

    const struct
    {
        const char *way;
        std::function<void(TfrmEindGebruikers &)> close;
    } ways[] = {
        {"F12", cancel},
        {"Esc", [](TfrmEindGebruikers &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](TfrmEindGebruikers &d) { d.close(); }},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.way);
        bool changed = true;
        run([&] { changed = ChooseEndBuyer(); },
            [&](TfrmEindGebruikers &dialog) {
                // It opens on the selected end buyer; browsing moves the list.
                EXPECT_EQ(list.fieldByName(u"snrenduserid").asInteger(), 5);
                // Display row 3 holds end buyer 7, so browsing moves the list's current record
                // away from 5.
                dialog.cxGrEindGebruikers->setFocusedDisplayRow(3);
                EXPECT_EQ(list.fieldByName(u"snrenduserid").asInteger(), 7);
                w.close(dialog);
            });
        EXPECT_FALSE(changed);
        // Whichever way the dialog closes, the list returns to the selected end buyer and the call
        // reports no change.
        EXPECT_EQ(list.fieldByName(u"snrenduserid").asInteger(), 5);
        EXPECT_EQ(dm().Session().SelectedEndBuyer().UserID(), 5);
        EXPECT_EQ(main().lblUser->text(), line);
    }
    EXPECT_EQ(demandsReloaded.count(), 0);
    // Cancelling writes nothing to the settings file.
    EXPECT_EQ(everythingWritten(), settings);
}

TEST_F(EndBuyerTest, ConfirmingTheSelectedEndBuyerAgainWritesTheKeyAndReloads)
{
    writeSettings("[Koper]\r\neindgebruiker=6\r\n");
    startAs("commissionair");
    ASSERT_EQ(dm().Session().SelectedEndBuyer().UserID(), 6);
    showMain();
    // The file now disagrees with the selection, so the rewrite below is visible.
    writeSettings("[Koper]\r\neindgebruiker=4\r\n"); // changed behind the program's back
    const int demands = dm().tblSupplyRequestUser().recordCount();
    const int transactions = dm().tblTransactionsFilteredKoper().recordCount();
    // A new demand and a new transaction for end buyer 6 on the server show whether the datasets
    // reload.
    serverSql("INSERT INTO TBLSUPPLYREQUEST (srquserid, srqstatus) VALUES (6, 1)");
    serverSql("INSERT INTO TBLTRANSACTIONS (trasupplyid, trabuyerid, traamount, traprice) "
              "SELECT trasupplyid, 6, 1, 1 FROM TBLTRANSACTIONS LIMIT 1");

    bool changed = true;
    EXPECT_EQ(run([&] { changed = ChooseEndBuyer(); },
                  [](TfrmEindGebruikers &dialog) { QTest::keyClick(&dialog, Qt::Key_F2); })
                  .windows,
              QStringList{QStringLiteral("TfrmEindGebruikers")});
    // Confirming the same end buyer with F2 is no change. Yet it rewrites the key to 6 and reloads
    // both datasets, counts up by one.
    EXPECT_FALSE(changed) << "the same end buyer";
    EXPECT_EQ(dm().Session().SelectedEndBuyer().UserID(), 6);
    EXPECT_EQ(rememberedEndBuyer(), 6);
    EXPECT_EQ(dm().tblSupplyRequestUser().recordCount(), demands + 1);
    EXPECT_EQ(dm().tblTransactionsFilteredKoper().recordCount(), transactions + 1);
    expectDataOf(6);

    // Another one is a change, which the working windows see.
    run([&] { changed = ChooseEndBuyer(); }, enterIn(true, "104"));
    EXPECT_TRUE(changed);
    EXPECT_EQ(dm().Session().SelectedEndBuyer().UserID(), 7);
}

TEST_F(EndBuyerTest, ATemporaryChoiceSwitchesTheDataButIsNotRemembered)
{
    writeSettings("[Koper]\r\neindgebruiker=4\r\n");
    startAs("commissionair");
    ASSERT_EQ(dm().Session().SelectedEndBuyer().UserID(), 4);
    showMain();
    bool changed = false;
    // A temporary choice switches the data to end buyer 6 without a message and keeps the key at
    // 4.
    EXPECT_EQ(
        run([&] { changed = ChooseEndBuyer(EndBuyerChoice::Temporary); }, enterIn(true, "103"))
            .messages,
        QStringList());
    EXPECT_TRUE(changed);
    EXPECT_EQ(dm().Session().SelectedEndBuyer().UserID(), 6);
    expectDataOf(6);
    EXPECT_EQ(rememberedEndBuyer(), 4);
    // Restoring the original end buyer.
    main().SetEindGebruiker(4, EndBuyerChoice::Temporary);
    EXPECT_EQ(dm().Session().SelectedEndBuyer().UserID(), 4);
    expectDataOf(4);
    EXPECT_EQ(rememberedEndBuyer(), 4);
}

// A temporary end buyer undone: back to "none" or to the earlier one, with the user line, the
// three datasets (rows included) and the settings file exactly as they were.
TEST_F(EndBuyerTest, RestoringReturnsToTheStateBeforeNoEndBuyerIncluded)
{
    // Covers restoring to no end buyer (0) and to end buyer 5.
    for (const int earlier : {0, 5}) {
        SCOPED_TRACE(earlier);
        writeSettings(earlier ? "[Koper]\r\neindgebruiker=5\r\n" : "");
        startAs("commissionair");
        ASSERT_EQ(dm().Session().SelectedEndBuyer().UserID(), earlier);
        // Reads the file's bytes, or an empty array when there is no file, so the comparison
        // covers a missing file too.
        const auto fileBefore = [&] {
            QFile file(settingsPath());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray settings = fileBefore();
        const QString userLine = main().lblUser->text();
        // Lists the demand ids in dataset order, so the restore must bring back the same rows in
        // the same order.
        const auto rowsOf = [](Db::ClientDataSet &ds) {
            QStringList rows;
            for (ds.first(); !ds.eof(); ds.next())
                rows << ds.fieldByName(u"srqid").asString();
            return rows;
        };
        const QStringList demands = rowsOf(dm().tblSupplyRequestUser());
        const int transactions = dm().tblTransactionsFilteredKoper().recordCount();
        const int bids = dm().tblBidsFilteredKoper().recordCount();
        // Taken before the temporary switch; RestoreEndBuyer brings this state back.
        const TSession::EndBuyerState saved = dm().Session().SaveEndBuyer();

        main().SetEindGebruiker(6, EndBuyerChoice::Temporary);
        ASSERT_EQ(dm().Session().SelectedEndBuyer().UserID(), 6);
        expectDataOf(6);
        main().RestoreEndBuyer(saved);

        EXPECT_EQ(dm().Session().EndBuyerChosen(), earlier != 0);
        EXPECT_EQ(dm().Session().SelectedEndBuyer().UserID(), earlier);
        EXPECT_EQ(main().lblUser->text(), userLine);
        // With no earlier end buyer the data returns to the commissionair's own id, 2.
        expectDataOf(earlier ? earlier : Commissionair);
        EXPECT_EQ(rowsOf(dm().tblSupplyRequestUser()), demands);
        EXPECT_EQ(dm().tblTransactionsFilteredKoper().recordCount(), transactions);
        EXPECT_EQ(dm().tblBidsFilteredKoper().recordCount(), bids);
        EXPECT_EQ(fileBefore(), settings);
        m_program.reset();
    }
}

TEST_F(EndBuyerTest, AFailureIsShownAndTheEndBuyerIsSelectedAllTheSame)
{
    const struct
    {
        const char *fault;
        std::function<void()> cause;
        std::function<void()> repair;
        bool demandsLoaded;
        const char *message; // in the warning, which shows in capitals
    } faults[] = {
        {"the demands cannot be read",
         // The view over the demands is left pointing at a table that is gone.
         [&] {
             // serverSql runs this on the server's SQLite database. With legacy ALTER TABLE
             // behaviour the rename does not update references to the table in views.
             serverSql("PRAGMA legacy_alter_table=ON; "
                       "ALTER TABLE TBLSUPPLYREQUEST RENAME TO TBLSUPPLYREQUEST_WEG");
         },
         [&] {
             serverSql("PRAGMA legacy_alter_table=ON; "
                       "ALTER TABLE TBLSUPPLYREQUEST_WEG RENAME TO TBLSUPPLYREQUEST");
         },
         false, "NO SUCH TABLE"},
        // A settings file that cannot be replaced: a folder in its place.
        {"the settings file cannot be written",
         [] {
             QFile::remove(settingsPath());
             // A folder with the file's name makes the write fail.
             QDir().mkdir(settingsPath());
         },
         [] { QDir().rmdir(settingsPath()); }, true, "TEST_E2E_START.INI"},
    };
    for (const auto &f : faults) {
        SCOPED_TRACE(f.fault);
        writeSettings("");
        startAs("commissionair");
        showMain();
        f.cause();
        // The name "groenrijk" matches end buyer 4.
        const Shown shown = pressF8(enterIn(false, "groenrijk"));
        // Repaired before any check, so a failing assertion cannot leave the server or the folder
        // broken for the next case.
        f.repair();
        ASSERT_EQ(shown.messages.size(), 1) << shown.messages.join('|').toStdString();
        EXPECT_TRUE(shown.messages.first().contains(QLatin1String(f.message)))
            << shown.messages.first().toStdString();
        EXPECT_EQ(dm().Session().SelectedEndBuyer().UserID(), 4);
        EXPECT_EQ(main().lblUser->text(), expectedUserLine("TUINCENTRUM GROENRIJK, TGR"));
        Db::ClientDataSet &transactions = dm().tblTransactionsFilteredKoper();
        EXPECT_EQ(transactions.providerFilter(), QStringLiteral("trabuyerid=4"));
        expectAllRowsOf(transactions, u"trabuyerid", 4);
        // The demands stay closed only when they could not be read; the transactions load in both
        // cases.
        EXPECT_EQ(dm().tblSupplyRequestUser().isActive(), f.demandsLoaded);
        // The progress window is closed even after a failure.
        EXPECT_EQ(frmProgress(), nullptr);
        m_program.reset();
    }
}
