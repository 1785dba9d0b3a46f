#pragma once

#include "app/unAanmelden.h"
#include "app/unMain.h"
#include "app/unProgram.h"
#include "common/unProgress.h"
#include "common/unWarningMessage.h"
#include "data/unclientdatamodule.h"
#include "e2e/tst_connection_fixture.h"
#include "platform/db/clientdataset.h"
#include "platform/sys/appfolder.h"
#include "platform/sys/commandline.h"
#include "platform/sys/memorypasswordstore.h"
#include "platform/ui/applicationrun.h"
#include "support/modalwindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>

// What the start showed modally, in order: the class of each window and, for a message box, its
// text.
struct Shown
{
    QStringList windows;
    QStringList messages;
};

// The real start of the program (TProgram) against the real appserver on a free port, with
// "beside the executable", the command line and the desktop's settings store in temporary places.
class StartTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_demo = std::make_unique<DemoServer>();
        s_server = &s_demo->process();
        newsletterOff();
    }

    // The demo has an active newsletter, which the start shows after the main window; tests of
    // the start do without it unless they ask for it.
    static void newsletterOff()
    {
        ASSERT_EQ(s_server->command(QStringLiteral("newsletter off")),
                  QStringLiteral("ok: newsletter off"));
    }

    static void TearDownTestSuite()
    {
        s_server = nullptr;
        s_demo.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_settingsHome.isValid());
        ASSERT_NE(s_server->port(), 0) << s_server->startError().toStdString();
        Sys::setApplicationFolder(m_dir.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsHome.path());
        ClearTerminateRequest();
    }

    void TearDown() override
    {
        m_program.reset();
        m_watcher.reset();
        ShowProgress(0, 0, QString());
        ServerAddress = QStringLiteral("127.0.0.1");
        Sys::resetCommandLineParameters();
        Sys::setApplicationFolder(QString());
        ClearTerminateRequest();
        // The next test may log the same user in: wait until the server closed every session.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QByteArray log = s_server->log();
                return log.count("verbinding van") == log.count(": gesloten");
            },
            5000))
            << "appserver did not log the closing of every session";
    }

    // Runs the start with these parameters; act sees each modal window as it comes to the top
    // (after a message box has been recorded and confirmed). The client connects to port (0: the
    // suite's server). A start still running after m_startBoundMs fails the test and is ended,
    // every modal window it shows then closed as it comes, so that a start that waits for ever (a
    // login dialog nobody answers) cannot hang the test.
    void start(const QStringList &parameters, std::function<void(QWidget *)> act = {},
               quint16 port = 0)
    {
        Sys::setCommandLineParameters(parameters);
        QTimer bound;
        bound.setSingleShot(true);
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            QWidget *window = QApplication::activeModalWidget();
            if (auto *dialog = qobject_cast<QDialog *>(window))
                dialog->reject();
            else if (window)
                window->close();
        });
        QObject::connect(&bound, &QTimer::timeout, [this, &closer] {
            ADD_FAILURE() << "the start did not end within " << m_startBoundMs << " ms";
            TerminateApplication();
            closer.start(50);
        });
        bound.start(m_startBoundMs);
        m_watcher = std::make_unique<ModalWatcher>([this, act](QWidget *window) {
            m_shown.windows << QString::fromLatin1(window->metaObject()->className());
            if (auto *box = qobject_cast<TfrmWarningMessage *>(window)) {
                m_shown.messages << box->memWarning->toPlainText().trimmed();
                box->acOKExecute();
                return;
            }
            if (act)
                act(window);
        });
        TProgram::Options options;
        auto store = std::make_unique<Sys::MemoryPasswordStore>();
        store->setAvailable(m_passwordStoreAvailable);
        options.passwordStore = std::move(store);
        options.port = port ? port : s_server->port();
        m_program = std::make_unique<TProgram>(std::move(options));
        m_watcher.reset();
    }

    static constexpr int StartBoundMs = 60000;
    int m_startBoundMs = StartBoundMs; // for the next start

    // No dataset of the user was opened.
    void expectNoDataSetOpen()
    {
        TdmXBQClient &dm = m_program->DataModule();
        for (Db::ClientDataSet *ds :
             {&dm.tblSupplyFilteredKoper(), &dm.tblBidsFilteredKoper(),
              &dm.tblTransactionsFilteredKoper(), &dm.tblSupplyRequestUser(),
              &dm.tblBiedPercentage(), &dm.tblNewsletter(), &dm.SpOverviewSubNrsByUserID(),
              &dm.asdGebruikerInfo()})
            EXPECT_FALSE(ds->isActive()) << ds->objectName().toStdString();
    }

    // Everything written beside the executable and in the settings store, as one text.
    QByteArray everythingWritten() const
    {
        QByteArray all;
        for (const QTemporaryDir *dir : {&m_dir, &m_settingsHome}) {
            QDirIterator it(dir->path(), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                if (file.open(QIODevice::ReadOnly))
                    all += file.readAll();
            }
        }
        return all;
    }

    // Runs one statement on the server's database file while the server runs.
    void serverSql(const char *sql)
    {
        sqlite3 *db = nullptr;
        const QByteArray file = s_server->databaseFile().toUtf8();
        ASSERT_EQ(sqlite3_open(file.constData(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        char *error = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    static inline std::unique_ptr<DemoServer> s_demo;
    static inline AppServerProcess *s_server = nullptr;
    QTemporaryDir m_dir;
    QTemporaryDir m_settingsHome;
    std::unique_ptr<ModalWatcher> m_watcher;
    std::unique_ptr<TProgram> m_program;
    Shown m_shown;
    bool m_passwordStoreAvailable = true; // for the next start
};
