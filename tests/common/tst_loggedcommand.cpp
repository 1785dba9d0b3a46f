#include "common/loggedcommand.h"
#include "data/unLocalLog.h"
#include "platform/sys/appfolder.h"
#include "support/readback.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A window whose handlers fail the way a lost connection makes them fail.
class FailingWindow : public QWidget
{
public:
    void acFailExecute()
    {
        ++runs;
        if (nonStandard)
            throw 42;
        throw std::runtime_error("geen verbinding");
    }
    void textReceived(int Code, const QString &Text)
    {
        received = QString::number(Code) + Text;
        throw std::runtime_error("te laat");
    }

    bool nonStandard = false;
    int runs = 0;
    QString received;
};

class LoggedCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Sys::setApplicationFolder(m_dir.path());
    }
    void TearDown() override
    {
        FreeLocalLog();
        Sys::setApplicationFolder(QString());
    }

    QByteArray logged() const { return localLogFiles(m_dir.path()); }

    QTemporaryDir m_dir;
};

// A command added with a log name: whatever its handler throws stays in the command and is
// logged as "Name : message", the message empty for what is no std::exception.
TEST_F(LoggedCommandTest, AFailingCommandIsLoggedUnderItsNameAndDoesNotEscape)
{
    const struct
    {
        bool nonStandard;
        const char *line;
    } cases[] = {
        {false, "TfrmFailing.acFailExecute : geen verbinding"},
        {true, "TfrmFailing.acFailExecute : \\par"},
    };
    for (const auto &c : cases) {
        FailingWindow window;
        window.nonStandard = c.nonStandard;
        ActionList list(&window);
        Action *command = addCommand(&list, nullptr, {QStringLiteral("F5 : PROBEER"), {}, {}},
                                     QStringLiteral("TfrmFailing.acFailExecute"), &window,
                                     &FailingWindow::acFailExecute);
        EXPECT_NO_THROW(command->trigger());
        EXPECT_EQ(window.runs, 1);
        EXPECT_TRUE(logged().contains(c.line)) << logged().constData();
    }
}

// A handler of a signal with arguments gets them; quiet, its failure leaves no line.
TEST_F(LoggedCommandTest, AHandlerGetsTheSignalsArgumentsAndAQuietOneLogsNothing)
{
    FailingWindow window;
    EXPECT_NO_THROW(LoggedHandler(QStringLiteral("TfrmFailing.textReceived"), &window,
                                  &FailingWindow::textReceived)(7, QStringLiteral(" mislukt")));
    EXPECT_EQ(window.received, "7 mislukt");
    EXPECT_NO_THROW(
        QuietHandler(&window, &FailingWindow::textReceived)(8, QStringLiteral(" stil")));
    EXPECT_EQ(window.received, "8 stil");
    EXPECT_TRUE(logged().contains("TfrmFailing.textReceived : te laat")) << logged().constData();
    EXPECT_EQ(logged().count("te laat"), 1);
}

} // namespace
