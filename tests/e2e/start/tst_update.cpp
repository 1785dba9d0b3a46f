/*
 * Tests the update link the main window offers when the server's database names a newer buyer
 * version: whether it appears, and what clicking it does with the download location. A loopback
 * HTTP server hands out a canned setup file, and a desktop URL handler records what would be
 * opened. The program starter set in SetUp records launches instead of running them. Each test
 * writes version and location with serverVersion and starts as the buyer; startAndClick answers
 * the boxes that follow the click. TearDown writes the demo's values back, so later tests see no
 * update.
 */
#include "e2e/start/tst_start_fixture.h"

#include "platform/sys/programstart.h"
#include "platform/ui/progressbar.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Serves one canned HTTP answer on loopback and counts the requests.
class SetupServer
{
public:
    // Listens on a loopback port the system picks (port 0); url() reads back the port actually
    // bound.
    explicit SetupServer(QByteArray answer)
        : m_answer(std::move(answer))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // Answers only once the data read holds the blank line that ends a request
                    // header; nothing else of the request is looked at.
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    // Counted before the answer is written, so tests can tell that no request, or
                    // exactly one, was made.
                    ++requests;
                    socket->write(m_answer);
                    // Closing after the write, together with the Connection: close header, ends
                    // the response for the client.
                    socket->disconnectFromHost();
                });
            }
        });
    }

    QString url() const
    {
        return QStringLiteral("http://127.0.0.1:%1/setup/BrintalSetup.exe")
            .arg(m_server.serverPort());
    }

    int requests = 0;

private:
    QTcpServer m_server;
    QByteArray m_answer;
};

// announced may differ from body.size(): announcing 50000 bytes while sending 1000 gives the
// client a cut-off download.
QByteArray answer(const QByteArray &body, qint64 announced)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(announced) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Receives what the desktop is asked to open.
class OpenedLocations : public QObject
{
    Q_OBJECT

public:
    OpenedLocations()
    {
        // While the object lives, these schemes go to open(), so a location handed to the desktop
        // is recorded instead of opened; the destructor removes the handlers again.
        for (const char *scheme : {"http", "https", "file", "ftp"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~OpenedLocations() override
    {
        for (const char *scheme : {"http", "https", "file", "ftp"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    QStringList opened;

public slots:
    void open(const QUrl &url) { opened << url.toString(); }
};

// Expected box texts, compared with the box text after trimming.
const QString Question =
    QStringLiteral("WENST U DE NIEUWE BRINTAL NU TE INSTALLEREN?\n\nNADAT DE NIEUWE VERSIE IS "
                   "GEINSTALLEERD DIENT U DE BRINTAL ZELF OPNIEUW TE STARTEN!");
const QString NotFound =
    QStringLiteral("DE LAATSTE BRINTAL IS NIET GEVONDEN!\n\nNEEM CONTACT OP MET ZELMAR");
const QString Failed =
    QStringLiteral("FOUT BIJ OPHALEN VAN BRINTAL!\n\nNEEM CONTACT OP MET ZELMAR");

// The update offered at the start: the server's version and download location written into its
// database, program starts recorded instead of performed.
class UpdateTest : public StartTest
{
protected:
    void SetUp() override
    {
        StartTest::SetUp();
        // Every launch is recorded and reported as succeeded, so no setup is ever run.
        Sys::setProgramStarter([this](const Sys::ProgramStart &start) {
            m_started << start;
            return true;
        });
    }

    void TearDown() override
    {
        Sys::setProgramStarter({});
        // Puts back a version the first test shows is not offered, so later start tests see no
        // update link.
        serverVersion(QStringLiteral("5.4.0.0"), QStringLiteral("https://www.zelmar.nl/brintal"));
        StartTest::TearDown();
    }

    void serverVersion(const QString &version, const QString &location)
    {
        // Every row of TBLVERSIONINFO gets the values, as there is no WHERE clause; the arguments
        // go between the quotes as they are.
        const QString sql = QStringLiteral("UPDATE TBLVERSIONINFO SET vnfBuyer = '%1', "
                                           "vnfBuyerUrl = '%2'")
                                .arg(version, location);
        serverSql(sql.toUtf8().constData());
    }

    // Starts as the buyer with a newer version on the server and clicks the link; confirm answers
    // the question, every other box is confirmed. Returns the texts of the boxes, in order.
    QStringList startAndClick(const QString &location, bool confirm = true)
    {
        // A version far above the client's, so the link appears.
        serverVersion(QStringLiteral("99.0.0.1"), location);
        start({QStringLiteral("user=koper"), QStringLiteral("pass=koper")});
        TfrmMain &main = m_program->MainForm();
        EXPECT_TRUE(main.lblUpdate->isVisibleTo(&main));
        QStringList boxes;
        ModalWatcher watcher([&](QWidget *window) {
            auto *box = qobject_cast<TfrmWarningMessage *>(window);
            ASSERT_NE(box, nullptr);
            boxes << box->memWarning->toPlainText().trimmed();
            (boxes.size() > 1 || confirm) ? box->acOKExecute() : box->acCancelExecute();
        });
        main.show();
        QTest::mouseClick(main.lblUpdate, Qt::LeftButton);
        // Waits until no modal window is left, so whatever the click set off has run its course.
        EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 5000));
        return boxes;
    }

    // The setup is saved beside the executable, in the fixture's temporary folder, under this
    // name.
    QString setupFile() const { return m_dir.filePath(QStringLiteral("BrintalSetup.Exe")); }

    void writeOldSetup() const
    {
        QFile old(setupFile());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("OLD SETUP");
    }

    QByteArray setupContent() const
    {
        QFile file(setupFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

    QList<Sys::ProgramStart> m_started;
};

} // namespace

TEST_F(UpdateTest, TheLinkOffersOnlyANewerServerVersion)
{
    const struct
    {
        const char *server;
        bool offered;
    } cases[] = {
        {"99.0.0.1", true}, {"5.4.0.10", true}, {"5.4.0.0", false},
        {"5.4", false},     {"5.3.9.9", false}, {"", false},
    };
    for (const auto &c : cases) {
        const QString version = QString::fromLatin1(c.server);
        serverVersion(version, QStringLiteral("https://www.zelmar.nl/brintal"));
        start({QStringLiteral("user=koper"), QStringLiteral("pass=koper")});
        TfrmMain &main = m_program->MainForm();
        EXPECT_EQ(main.lblUpdate->isVisibleTo(&main), c.offered) << c.server;
        EXPECT_EQ(main.tmrUpdate->isActive(), c.offered) << c.server;
        if (c.offered) {
            EXPECT_EQ(main.lblUpdate->text(),
                      QStringLiteral("Klik hier voor een update naar versie ") + version);
        }
        // Each case needs its own start, since the server version is read during the start.
        m_program.reset();
    }
}

TEST_F(UpdateTest, ACompleteDownloadReplacesTheSetupAndStartsItDirectly)
{
    // A script header followed by 300000 filler bytes; the file must end up holding exactly these
    // bytes.
    const QByteArray body = QByteArray("#!/bin/sh\n# setup\n") + QByteArray(300000, 'x');
    SetupServer server(answer(body, body.size()));
    writeOldSetup();
    EXPECT_EQ(startAndClick(server.url()), QStringList{Question});

    EXPECT_EQ(setupContent(), body);
    // The saved setup must be executable by its owner before it can be started.
    EXPECT_TRUE(QFile(setupFile()).permissions() & QFileDevice::ExeOwner);
    ASSERT_EQ(m_started.size(), 1);
    EXPECT_EQ(m_started[0].program, setupFile());
    EXPECT_TRUE(m_started[0].arguments.isEmpty());
    EXPECT_EQ(m_started[0].workingFolder, m_dir.path());
    EXPECT_TRUE(m_program->MainForm().SetupStarted());
    EXPECT_FALSE(m_program->MainForm().pbDownload->isVisible()) << "complete: the bar hides";
    // After starting the setup, the program asks to end itself.
    EXPECT_TRUE(ApplicationTerminated());
}

TEST_F(UpdateTest, ATruncatedDownloadStartsNothingAndKeepsTheOldFile)
{
    // Announces 50000 bytes but sends 1000, so the connection closes before the download is
    // complete.
    SetupServer server(answer(QByteArray(1000, 'x'), 50000));
    writeOldSetup();
    EXPECT_EQ(startAndClick(server.url()), (QStringList{Question, Failed}));
    EXPECT_EQ(server.requests, 1);
    EXPECT_EQ(setupContent(), "OLD SETUP");
    EXPECT_TRUE(m_started.isEmpty());
    EXPECT_FALSE(ApplicationTerminated());
    TfrmMain &main = m_program->MainForm();
    // After the failure the label keeps its in-progress text, yet stays visible to be clicked
    // again.
    EXPECT_EQ(main.lblUpdate->text(), QStringLiteral("Setup wordt opgehaald"));
    EXPECT_TRUE(main.lblUpdate->isVisible()) << "the link can be clicked again";
}

TEST_F(UpdateTest, DecliningTheQuestionChangesNothing)
{
    SetupServer server(answer("setup", 5));
    EXPECT_EQ(startAndClick(server.url(), false), QStringList{Question});
    // Declining the question must leave the server without any request.
    EXPECT_EQ(server.requests, 0);
    EXPECT_TRUE(m_started.isEmpty());
    EXPECT_EQ(m_program->MainForm().lblUpdate->text(),
              QStringLiteral("Klik hier voor een update naar versie 99.0.0.1"));
}

// Only a web address goes to the desktop; "BRINTALSETUP.EXE" in capitals is not taken as a setup.
// ftp, a plain path, a file URL and an empty location all give the not-found box instead.
TEST_F(UpdateTest, OtherLocationsGoToTheDesktopOnlyAsWebAddresses)
{
    const struct
    {
        const char *location;
        bool opened;
    } cases[] = {
        {"https://www.zelmar.nl/brintal", true},
        {"https://www.zelmar.nl/BRINTALSETUP.EXE", true}, // ".EXE" is no setup program
        {"ftp://www.zelmar.nl/brintal", false},
        {"/usr/bin/xterm", false},
        {"file:///usr/bin/xterm.exe", false}, // a setup location, but no web address
        {"", false},
    };
    for (const auto &c : cases) {
        // A fresh handler per case, so desktop.opened holds only this case's location.
        OpenedLocations desktop;
        const QString location = QString::fromLatin1(c.location);
        const QStringList boxes = startAndClick(location);
        if (c.opened) {
            EXPECT_EQ(boxes, QStringList{Question}) << c.location;
            EXPECT_EQ(desktop.opened, QStringList{location}) << c.location;
        } else {
            EXPECT_EQ(boxes, (QStringList{Question, NotFound})) << c.location;
            EXPECT_TRUE(desktop.opened.isEmpty()) << c.location;
        }
        EXPECT_TRUE(m_started.isEmpty()) << c.location;
        EXPECT_FALSE(ApplicationTerminated()) << c.location;
        EXPECT_TRUE(m_program->MainForm().lblUpdate->isVisible()) << "the client carries on";
        m_program.reset();
    }
}

#include "tst_update.moc"
