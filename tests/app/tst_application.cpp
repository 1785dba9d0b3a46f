/*
 * Checks that Application::deliverLogged passes on a handler's true result and turns any throw, a
 * std::exception or any other value, into false plus a line in the log files under the application
 * folder's LOGGING directory, which the test then reads back by name pattern.
 */
#include "app/application.h"
#include "platform/sys/appfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(Application, AnExceptionFromAHandlerIsLoggedAndTheRunGoesOn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A fresh folder keeps logs of earlier runs out of the search; it is reset to empty at the
    // end.
    Sys::setApplicationFolder(folder.path());

    EXPECT_TRUE(Application::deliverLogged([] { return true; }));
    EXPECT_FALSE(
        Application::deliverLogged([]() -> bool { throw std::runtime_error("handler failed"); }));
    // An int is no std::exception, so its log line carries the fixed unknown-exception text.
    EXPECT_FALSE(Application::deliverLogged([]() -> bool { throw 42; }));

    const QDir logging(folder.filePath(QStringLiteral("LOGGING")));
    QByteArray all;
    for (const QString &name : logging.entryList({QStringLiteral("Logging *.txt")}, QDir::Files)) {
        QFile file(logging.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        all += file.readAll();
    }
    EXPECT_TRUE(all.contains("Application : handler failed"));
    EXPECT_TRUE(all.contains("Application : unknown exception"));
    Sys::setApplicationFolder(QString());
}
