#include "core/appserver.h"
#include "core/console.h"
#include "core/hooks.h"
#include "core/serverhost.h"
#include "platform/rtl/integers.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace {

void printLine(const QString &text)
{
    std::cout << text.toStdString() << std::endl;
}

[[noreturn]] void usageError(const QString &text)
{
    std::cerr << "appserver: " << text.toStdString() << " (--help)" << std::endl;
    std::exit(2);
}

// Reads operator commands until standard input ends; the server goes on after that.
void runConsole(Server::ServerHost &host)
{
    std::string line;
    while (std::getline(std::cin, line)) {
        QString reply;
        try {
            host.run([&](Server::AppServer &server) {
                reply = Server::executeConsoleCommand(server, QString::fromStdString(line));
            });
        } catch (const std::exception &e) {
            reply = QStringLiteral("fout: %1").arg(QString::fromUtf8(e.what()));
        }
        if (!reply.isEmpty())
            printLine(reply);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("appserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Local application server of the Brintal client. Operator commands on standard input "
        "(type help); see docs/server.md."));
    parser.addHelpOption();
    const QCommandLineOption dbOption(
        QStringLiteral("db"), QStringLiteral("SQLite database file (created when missing)."),
        QStringLiteral("FILE"), QStringLiteral("appserver.db"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("TCP port; 0 picks a free one."),
                                        QStringLiteral("N"), QStringLiteral("9000"));
    const QCommandLineOption demoOption(QStringLiteral("demo"),
                                        QStringLiteral("Fill demo data into a new database."));
    const QCommandLineOption lotsOption(QStringLiteral("lots"),
                                        QStringLiteral("Number of lots of the demo catalogue."),
                                        QStringLiteral("N"));
    parser.addOptions({dbOption, portOption, demoOption, lotsOption});
    if (!parser.parse(QCoreApplication::arguments()))
        usageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty())
        usageError(
            QStringLiteral("onbekend argument %1").arg(parser.positionalArguments().first()));

    const auto port = Rtl::parseInt32(parser.value(portOption));
    if (!port || *port < 0 || *port > 65535)
        usageError(QStringLiteral("--port verwacht 0 tot 65535"));
    Server::StartOptions options;
    options.databaseFile = parser.value(dbOption);
    options.demo = parser.isSet(demoOption);
    if (parser.isSet(lotsOption)) {
        const auto lots = Rtl::parseInt32(parser.value(lotsOption));
        if (!lots || *lots < 0)
            usageError(QStringLiteral("--lots verwacht een aantal van 0 of meer"));
        options.lots = *lots;
    }

    Server::ServerHost host(options);
    try {
        host.start(quint16(*port));
    } catch (const std::exception &e) {
        std::cerr << "appserver: " << e.what() << std::endl;
        return 1;
    }
    printLine(QStringLiteral("listening on port %1").arg(host.port()));

    // Started in the background of an interactive shell, a read of the terminal would stop the
    // whole server; ignored, the read fails and only the console ends.
    std::signal(SIGTTIN, SIG_IGN);
    // The console blocks on standard input; it must not hold up the process when it ends.
    std::thread(runConsole, std::ref(host)).detach();
    return app.exec();
}
