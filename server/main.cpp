/*
 * Parses the command line into start options and limits, starts the server host on the chosen
 * port, and runs the Qt event loop until the server asks to stop. An invalid option ends the
 * process with status 2 through usageError, and a failed start ends it with status 1. Once the
 * host listens, one line with the port goes to standard output. A detached thread then passes each
 * standard-input line to the console command interpreter through host.run and prints any reply.
 * The AppServer's stopRequested signal quits the application, which returns from main.
 */
#include "core/appserver.h"
#include "core/console.h"
#include "core/hooks.h"
#include "core/serverhost.h"
#include "platform/rtl/integers.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QThread>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace {

void printLine(const QString &text)
{
    // std::endl flushes after every line, so a process reading a pipe sees each line, including
    // the listening line, as soon as it is written.
    std::cout << text.toStdString() << std::endl;
}

// Exits with status 2, which is kept apart from the 1 of a failed start. The noreturn attribute
// lets callers such as intOption go straight on to use a value after the error branch.
[[noreturn]] void usageError(const QString &text)
{
    std::cerr << "appserver: " << text.toStdString() << " (zie --help)" << std::endl;
    std::exit(2);
}

// Reads operator commands until standard input ends; the server goes on after that.
void runConsole(Server::ServerHost &host)
{
    std::string line;
    // A command that throws becomes a "fout:" reply rather than ending the thread. An empty reply
    // prints nothing, so commands without output stay silent.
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

// One option of the command line, with its default for --help.
struct Option
{
    QCommandLineOption option;
    QString defaultText;
};

// Builds the help text by hand so that each option can show its default. Each option shows its
// first name and value name, padded on the right to 24 columns by the negative field width of
// QString::arg, with its description on the next line.
QString helpText(const QList<Option> &options)
{
    QString text = QStringLiteral(
        "Gebruik: appserver [opties]\n"
        "Lokale applicatieserver van de Brintal-client. Opdrachten op standaardinvoer (typ "
        "help); zie docs/server.md.\n\nOpties:\n");
    for (const Option &o : options) {
        QString name = QStringLiteral("--") + o.option.names().constFirst();
        if (!o.option.valueName().isEmpty())
            name += QLatin1Char(' ') + o.option.valueName();
        text += QStringLiteral("  %1\n      %2").arg(name, -24).arg(o.option.description());
        if (!o.defaultText.isEmpty())
            text += QStringLiteral(" Standaard: %1.").arg(o.defaultText);
        text += QLatin1Char('\n');
    }
    return text;
}

// Returns fallback when the option is absent. A present value that does not parse or lies below
// minimum ends the process. Example: --read-threads 0 against a minimum of 1 gives the usage
// error, while --lots 0 passes because its minimum is 0.
int intOption(const QCommandLineParser &parser, const QCommandLineOption &option, int fallback,
              int minimum)
{
    if (!parser.isSet(option))
        return fallback;
    const auto value = Rtl::parseInt32(parser.value(option));
    if (!value || *value < minimum)
        usageError(QStringLiteral("--%1 verwacht een geheel getal van %2 of meer, niet '%3'")
                       .arg(option.names().constFirst())
                       .arg(minimum)
                       .arg(parser.value(option)));
    return *value;
}

} // namespace

int main(int argc, char **argv)
{
    // SQLite's memory statistics take one global lock around every allocation of every
    // connection, which would make the read threads queue on each other.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("appserver"));

    const Server::Limits limits;
    // An empty valueName makes the option a flag that takes no value, as for --demo and --help.
    const auto opt = [](const char *name, const char *description, const char *valueName = "") {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromUtf8(description),
                                  QString::fromLatin1(valueName));
    };
    // This text appears only in the help. When --read-threads is absent, the value used is
    // whatever Limits holds.
    const QString threads = QStringLiteral("%1 (een per kern)").arg(QThread::idealThreadCount());
    const QList<Option> options = {
        {opt("db", "Het SQLite-bestand; wordt aangemaakt als het er niet is.", "FILE"),
         QStringLiteral("appserver.db")},
        {opt("port", "De TCP-poort; 0 kiest een vrije poort.", "N"), QStringLiteral("9000")},
        {opt("listen",
             "Het adres waarop de server luistert; 0.0.0.0 opent hem voor andere computers.",
             "ADRES"),
         QStringLiteral("127.0.0.1, alleen deze computer")},
        {opt("demo", "Vult demogegevens in een nieuwe database."), QString()},
        {opt("lots", "Het aantal partijen van de democatalogus.", "N"), QStringLiteral("2000")},
        {opt("statement-ms", "Hoe lang een SQL-tekst van een client mag lopen.", "MS"),
         QString::number(limits.statementMs)},
        {opt("answer-bytes", "Hoe groot een antwoord mag worden.", "BYTES"),
         QString::number(limits.answerBytes)},
        {opt("frame-ms", "Binnen hoeveel tijd een begonnen bericht compleet moet zijn.", "MS"),
         QString::number(limits.frameMs)},
        {opt("queued-bytes",
             "Hoeveel ongelezen antwoorden een client mag laten wachten voor de verbinding sluit.",
             "BYTES"),
         QString::number(limits.queuedBytes)},
        {opt("keepalive-ms", "Na hoeveel stilte een aangemelde sessie sluit.", "MS"),
         QString::number(limits.keepAliveTimeoutMs)},
        {opt("login-timeout-ms", "Na hoeveel stilte een verbinding zonder aanmelding sluit.", "MS"),
         QString::number(limits.loginTimeoutMs)},
        {opt("login-window-ms",
             "Per gebruikersnaam hoogstens 5 mislukte of lopende wachtwoordcontroles binnen "
             "zoveel ms; verdere pogingen wachten op hun beurt.",
             "MS"),
         QString::number(limits.loginWindowMs)},
        {opt("read-threads", "Het aantal threads dat leesverzoeken beantwoordt.", "N"), threads},
        {opt("user-sessions",
             "Hoeveel sessies een gebruiker die vaker mag aanmelden tegelijk open mag hebben.",
             "N"),
         QString::number(limits.sessionsPerUser)},
        {opt("bids-per-day", "Hoeveel nieuwe biedingen een gebruiker per dag mag plaatsen.", "N"),
         QString::number(limits.bidsPerDay)},
        {opt("help", "Toont deze tekst."), QString()},
    };
    QCommandLineParser parser;
    for (const Option &o : options)
        parser.addOption(o.option);
    // Finds an option by its first name. A name not in options aborts the process, so every name
    // used below must match an entry of the list exactly.
    const auto option = [&](const char *name) -> const QCommandLineOption & {
        for (const Option &o : options) {
            if (o.option.names().constFirst() == QLatin1String(name))
                return o.option;
        }
        std::abort();
    };
    // Unknown options and options missing their value are reported through the parser's own error
    // text.
    if (!parser.parse(QCoreApplication::arguments()))
        usageError(parser.errorText());
    if (parser.isSet(option("help"))) {
        std::cout << helpText(options).toStdString();
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        usageError(
            QStringLiteral("onbekend argument %1").arg(parser.positionalArguments().first()));

    // The port is parsed even when the option is unset, but *port is only read when it is set. The
    // range allows 0, which the help says picks a free port.
    const auto port = Rtl::parseInt32(parser.value(option("port")));
    if (parser.isSet(option("port")) && (!port || *port < 0 || *port > 65535))
        usageError(QStringLiteral("--port verwacht 0 tot 65535, niet '%1'")
                       .arg(parser.value(option("port"))));
    Server::StartOptions start;
    // The default repeats the one shown in the help, since the parser is given no default values.
    start.databaseFile =
        parser.isSet(option("db")) ? parser.value(option("db")) : QStringLiteral("appserver.db");
    start.demo = parser.isSet(option("demo"));
    // Without --lots, start.lots keeps the default of StartOptions.
    if (parser.isSet(option("lots")))
        start.lots = intOption(parser, option("lots"), 0, 0);
    if (parser.isSet(option("listen"))) {
        start.address = QHostAddress(parser.value(option("listen")));
        if (start.address.isNull())
            usageError(QStringLiteral("--listen verwacht een IP-adres, niet '%1'")
                           .arg(parser.value(option("listen"))));
    }
    // The byte limits pass through int for intOption, so a command-line value cannot exceed the
    // int range. Their minimum of 1024 is higher than the minimum of 1 used for the other limits.
    Server::Limits &l = start.limits;
    l.statementMs = intOption(parser, option("statement-ms"), l.statementMs, 1);
    l.answerBytes = intOption(parser, option("answer-bytes"), int(l.answerBytes), 1024);
    l.frameMs = intOption(parser, option("frame-ms"), l.frameMs, 1);
    l.queuedBytes = intOption(parser, option("queued-bytes"), int(l.queuedBytes), 1024);
    l.keepAliveTimeoutMs = intOption(parser, option("keepalive-ms"), l.keepAliveTimeoutMs, 1);
    l.loginTimeoutMs = intOption(parser, option("login-timeout-ms"), l.loginTimeoutMs, 1);
    l.loginWindowMs = intOption(parser, option("login-window-ms"), l.loginWindowMs, 1);
    l.readThreads = intOption(parser, option("read-threads"), l.readThreads, 1);
    l.sessionsPerUser = intOption(parser, option("user-sessions"), l.sessionsPerUser, 1);
    l.bidsPerDay = intOption(parser, option("bids-per-day"), l.bidsPerDay, 1);

    // The host is built first and started in a try block; a throwing start prints its message and
    // exits with status 1 before any listening line appears.
    Server::ServerHost host(start);
    try {
        host.start(quint16(parser.isSet(option("port")) ? *port : 9000));
    } catch (const std::exception &e) {
        std::cerr << "appserver: " << e.what() << std::endl;
        return 1;
    }
    // With a queued connection, the quit is posted to the application's event loop and takes
    // effect inside app.exec(), whichever thread emits stopRequested.
    host.run([&](Server::AppServer &server) {
        QObject::connect(&server, &Server::AppServer::stopRequested, &app, &QCoreApplication::quit,
                         Qt::QueuedConnection);
    });
    // The start signal that scripts and tests wait for.
    printLine(QStringLiteral("listening on port %1").arg(host.port()));

    // Started in the background of an interactive shell, a read of the terminal would stop the
    // whole server; ignored, the read fails and only the console ends.
    std::signal(SIGTTIN, SIG_IGN);
    // The console blocks on standard input; it must not hold up the process when it ends.
    std::thread(runConsole, std::ref(host)).detach();
    // Returns once the application quits. The detached console thread is not waited for.
    return app.exec();
}
