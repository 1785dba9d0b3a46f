/*
 * Checks how the main window and the client data module react to messages pushed by the test
 * server. These messages are state broadcasts that set the status line and may re-read the current
 * lot, limit messages that raise a warning box, the helpdesk text, and a server that stops. Each
 * test logs in as koper, steers the server with s_server->command or serverSql, and then waits. It
 * waits either with QTest::qWaitFor or with roundTrip, after which every earlier push from the
 * server has been received and handled. Tests that change the shared server's data or state set
 * them again at the end, because that server is used by the other tests as well.
 */
#include "e2e/start/tst_start_fixture.h"

#include "platform/sys/programstart.h"
#include "rules/ruletexts.h"

#include <QCoreApplication>
#include <QLabel>

#include <utility>

namespace {

// A request on the client's own connection: every message the server sent before its answer has
// been read once it returns, and is delivered when the event loop runs.
void roundTrip(TdmXBQClient &dm)
{
    Db::ClientDataSet &info = dm.spGetVersionInfo();
    // Closing first makes the following open a new request even if the dataset was left open;
    // closing after it leaves no dataset open behind.
    info.close();
    info.open();
    info.close();
    QCoreApplication::processEvents();
}

// The remark of whichever record is current in the buyer's filtered lot set; the re-read test
// relies on that record staying the same lot.
QString currentRemark(TdmXBQClient &dm)
{
    return dm.tblSupplyFilteredKoper().fieldByName(u"splremark").asString();
}

// Upper-cased because the warning box's text is compared against it directly.
const QString LimitText = QString(Rules::OwnLimitExceeded).toUpper();

} // namespace

TEST_F(StartTest, StateBroadcastsDriveTheStatusLineAndBidEntryAfterMatchingReReadsTheLotOnce)
{
    start({QStringLiteral("user=koper"), QStringLiteral("pass=koper")});
    TfrmMain &main = m_program->MainForm();
    TdmXBQClient &dm = m_program->DataModule();
    QStringList heard;
    // Every text given to the listener is kept, so the last one can be compared with the text the
    // window shows.
    main.SetStatusListener([&heard](QObject *, const QString &text) { heard << text; });
    auto waitForText = [&](const QString &text) {
        return QTest::qWaitFor([&] { return main.StatusText() == text; }, 5000);
    };

    Db::ClientDataSet &lots = dm.tblSupplyFilteredKoper();
    ASSERT_TRUE(lots.isActive() && !lots.isEmpty());
    const int lot = lots.fieldByName(u"splid").asInteger();
    // %1 is filled in by QByteArray::replace on a copy each time, so setRemark can be reused for
    // every change below.
    const QByteArray setRemark =
        "UPDATE TBLSUPPLY SET splremark = '%1' WHERE splid = " + QByteArray::number(lot);
    // Kept so the lot's remark on the shared server can be restored at the end.
    const QString before = currentRemark(dm);

    s_server->command(QStringLiteral("state 2"));
    ASSERT_TRUE(waitForText(QStringLiteral("MATCHING ACTIEF")));
    EXPECT_EQ(heard.last(), QStringLiteral("MATCHING ACTIEF"));
    EXPECT_TRUE(main.MatchingActive());

    // The remark changes on the server while matching is active; only the switch to state 1 that
    // follows should make the client fetch it.
    serverSql(QByteArray(setRemark).replace("%1", "NA DE MATCHING").constData());
    s_server->command(QStringLiteral("state 1"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return currentRemark(dm) == "NA DE MATCHING"; }, 5000))
        << "the current lot was not re-read";
    EXPECT_FALSE(main.MatchingActive());
    EXPECT_EQ(lots.fieldByName(u"splid").asInteger(), lot) << "the same lot stays current";

    // Bid entry after bid entry or after inactive re-reads nothing.
    serverSql(QByteArray(setRemark).replace("%1", "NIET GELEZEN").constData());
    // The states 1, 0, 1 cover bid entry after bid entry and bid entry after inactive. The
    // roundTrip after each command makes sure its broadcast is handled before the next one is
    // sent.
    for (const char *state : {"state 1", "state 0", "state 1"}) {
        s_server->command(QString::fromLatin1(state));
        roundTrip(dm);
    }
    // Still the earlier remark: none of these three state changes re-read the lot.
    EXPECT_EQ(currentRemark(dm), QStringLiteral("NA DE MATCHING"));
    EXPECT_EQ(main.StatusText(), QString()) << "state 0 empties the text";

    s_server->command(QStringLiteral("state 3"));
    EXPECT_TRUE(waitForText(QStringLiteral("VERHANDEL PERIODE ACTIEF")));

    // Cleared so later status changes no longer reach the local list.
    main.SetStatusListener({});
    // Ends with the server in state 1 and the lot's remark set back to the value read before the
    // test.
    s_server->command(QStringLiteral("state 1"));
    roundTrip(dm);
    serverSql(QByteArray(setRemark).replace("%1", before.toUtf8()).constData());
}

TEST_F(StartTest, ALimitMessageAfterTheStartGivesOneWarningAtATime)
{
    start({QStringLiteral("user=koper"), QStringLiteral("pass=koper")});
    TfrmMain &main = m_program->MainForm();
    TdmXBQClient &dm = m_program->DataModule();
    ASSERT_TRUE(main.StartCompleted());
    main.show();

    QStringList warnings;
    // Answers every modal window that comes up. Each window must be a warning box; its text is
    // recorded and the box is closed with OK.
    ModalWatcher watcher([&](QWidget *window) {
        auto *box = qobject_cast<TfrmWarningMessage *>(window);
        ASSERT_NE(box, nullptr);
        warnings << box->memWarning->toPlainText().trimmed();
        if (warnings.size() == 1) {
            // A second message while the first warning is open does not stack another.
            s_server->command(QStringLiteral("limit koper T 150000 200000"));
            // The roundTrip makes the second message arrive while the first box is still open.
            roundTrip(dm);
        }
        box->acOKExecute();
    });
    // The T form of the message gives the warning; the F form further down does not.
    s_server->command(QStringLiteral("limit koper T 150000 200000"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !warnings.isEmpty(); }, 5000));
    roundTrip(dm);
    QCoreApplication::processEvents(); // what the message delivered posted
    // A single entry: the message that arrived while the box was open added no second warning.
    EXPECT_EQ(warnings, QStringList{LimitText});
    // The exceeded limit also leaves the data module's limit flag false.
    EXPECT_FALSE(dm.BuyerLimitOK());

    // A limit that is not exceeded says nothing; the next exceeded one warns again.
    s_server->command(QStringLiteral("limit koper F 1 2"));
    roundTrip(dm);
    EXPECT_TRUE(dm.BuyerLimitOK());
    s_server->command(QStringLiteral("limit koper T 3 4"));
    // After a message without the warning, the next exceeded limit shows a box again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return warnings.size() == 2; }, 5000));
    EXPECT_EQ(warnings.size(), 2);
    // Leaves koper's limit on the shared server in the F form for the tests that follow.
    s_server->command(QStringLiteral("limit koper F 1 2"));
    roundTrip(dm);
}

TEST_F(StartTest, TheHelpdeskLineShowsTheServersText)
{
    start({QStringLiteral("user=koper"), QStringLiteral("pass=koper")});
    TfrmMain &main = m_program->MainForm();
    EXPECT_EQ(main.lblHelpdesk->text(),
              QStringLiteral("HELPDESK : ") + m_program->DataModule().HelpdeskText());
    // Also checked for being non-empty, so the equality above cannot pass with an empty text on
    // both sides.
    EXPECT_FALSE(m_program->DataModule().HelpdeskText().isEmpty());
}

TEST_F(StartTest, AStoppedServerGivesOneWarningAndOneRestart)
{
    // A server of this test's own, so that stopping it leaves the others' server running.
    QTemporaryDir ownDir;
    auto *own = new AppServerProcess(
        {.databaseFile = ownDir.filePath(QStringLiteral("server.db")), .demo = true, .lots = 3});
    ASSERT_NE(own->port(), 0) << own->startError().toStdString();
    own->command(QStringLiteral("newsletter off"));
    // The start connects to s_server, so the swap puts this test's server there for the start only
    // and then gives the shared one back, with own again holding this test's server.
    std::swap(s_server, own);
    start({QStringLiteral("user=koper"), QStringLiteral("pass=koper")});
    std::swap(s_server, own);
    ASSERT_TRUE(m_program->MainForm().StartCompleted());

    // Program starts are caught and recorded instead of run, and the starter reports success.
    QList<Sys::ProgramStart> started;
    Sys::setProgramStarter([&started](const Sys::ProgramStart &start) {
        started << start;
        return true;
    });
    QStringList warnings;
    // Stays -1 until a box shows; it then holds the number of restarts made before the warning,
    // which must be 0.
    int startsWhileOpen = -1;
    ModalWatcher watcher([&](QWidget *window) {
        auto *box = qobject_cast<TfrmWarningMessage *>(window);
        ASSERT_NE(box, nullptr);
        warnings << box->memWarning->toPlainText().trimmed();
        startsWhileOpen = int(started.size());
        box->acOKExecute();
    });

    delete own; // stops the server
    EXPECT_TRUE(QTest::qWaitFor([&] { return !started.isEmpty(); }, 10000));
    // After the wait, this call lets a second warning or start come up before they are counted.
    QCoreApplication::processEvents(); // a second warning or start would be posted by now
    // The starter is restored before the checks, so a failing ASSERT does not leave it writing
    // into the local list.
    Sys::setProgramStarter({});
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("LET OP : DE CONNECTIE MET ZELMAR IS "
                                                      "VERBROKEN.")));
    EXPECT_EQ(startsWhileOpen, 0);
    ASSERT_EQ(started.size(), 1);
    // The restart runs this same executable with the login arguments it started with, plus
    // -RESTART.
    EXPECT_EQ(started[0].program, Sys::executablePath());
    EXPECT_EQ(started[0].arguments,
              (QStringList{QStringLiteral("user=koper"), QStringLiteral("pass=koper"),
                           QStringLiteral("-RESTART")}));
    // The lost connection also ends the running instance.
    EXPECT_TRUE(ApplicationTerminated());
}
