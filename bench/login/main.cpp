// Password guessing against the server's login limits: each flood sends 1,000 guesses a minute
// for a minute, against a fresh server, and counts what it gets: guesses checked (answered with
// an unknown name or a wrong password) and held (told to come back later; the guessers do not,
// they guess on). Meanwhile, every 5 s for the minute, right logins are timed from the first
// send to the accepted answer (the guessing goes on until they are let in, three minutes at
// most), each sent again when it is told to come back, as the client does: another
// user from a guessing address, and the guessed name's owner from other addresses of the machine
// (where he logged in before the flood and where not; for the spray, a user who logged in from
// the network before and one who did not). Floods:
//   one name from one address; one name from 50 addresses of 127.0.0.0/8; 200 names (the demo's
//   and unknown ones) from 50 addresses (spraying); the same spray after the server restarted
//   (the users logged in before the restart).
// APPSERVER=path runs that appserver instead of the one built beside the bench; `bench_login N`
// runs only the Nth flood.

#include "support/appserverprocess.h"
#include "support/eventwait.h"
#include "support/loadaverage.h"
#include "support/loginprobe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int FloodMs = 60000;
constexpr int GuessEveryMs = 60; // 1,000 a minute
constexpr int RightLoginEveryMs = 5000;
// After the minute, how long the guessing goes on for the right logins still waiting.
constexpr int LastRightLoginMs = 180000;

// A right login timed every few seconds during a flood.
struct RightLogin
{
    RightLogin(const char *label, const char *address, const QString &user)
        : label(label)
        , address(QString::fromLatin1(address))
        , user(user)
    {}
    const char *label;
    QString address;
    QString user;
    QList<qint64> ms;    // accepted logins
    int notAccepted = 0; // answered with another result than 0 or 7
    int unanswered = 0;  // not accepted by the flood's end
    int held = 0;        // answers that said to come back
};

struct Flood
{
    const char *label;
    QStringList names;     // guessed in turn
    QStringList addresses; // guessed from in turn
    QList<RightLogin> rightLogins;
    QList<std::pair<QString, QString>> knownBefore; // user and address: logs in before the flood
    bool restart = false; // the server stops and starts again between those logins and the flood
};

QString summary(QList<qint64> ms)
{
    if (ms.isEmpty())
        return QStringLiteral("-");
    std::sort(ms.begin(), ms.end());
    return QStringLiteral("median %1 ms, worst %2 ms").arg(ms.at(ms.size() / 2)).arg(ms.last());
}

struct Guesser
{
    QString address;
    std::unique_ptr<LoginProbe> probe;
};

void run(Flood &flood)
{
    QTemporaryDir dir;
    const AppServerProcess::Options options{.databaseFile =
                                                dir.filePath(QStringLiteral("server.db")),
                                            .demo = true,
                                            .lots = 3,
                                            .startTimeoutMs = 900000,
                                            .echoLog = false,
                                            .program = qEnvironmentVariable("APPSERVER")};
    auto running = std::make_unique<AppServerProcess>(options);
    if (running->port() == 0) {
        std::fprintf(stderr, "%s\n", qPrintable(running->startError()));
        return;
    }
    for (const auto &[user, address] : flood.knownBefore) {
        LoginProbe before(running->port(), address);
        before.send(user, user);
        waitForEvents([&] { return !before.results().isEmpty(); }, 30000);
    }
    if (flood.restart) {
        running.reset();
        running = std::make_unique<AppServerProcess>(options);
        if (running->port() == 0) {
            std::fprintf(stderr, "%s\n", qPrintable(running->startError()));
            return;
        }
    }
    AppServerProcess &server = *running;

    std::vector<Guesser> guessers;
    int sent = 0;
    QTimer guess;
    QObject::connect(&guess, &QTimer::timeout, [&] {
        const QString name = flood.names.at(sent % flood.names.size());
        const QString address = flood.addresses.at(sent % flood.addresses.size());
        ++sent;
        // A connection from that address that waits for nothing, else a new one.
        auto free = std::find_if(guessers.begin(), guessers.end(), [&](const Guesser &g) {
            return g.address == address && g.probe->unanswered() == 0 && g.probe->isOpen();
        });
        if (free == guessers.end()) {
            guessers.push_back({address, std::make_unique<LoginProbe>(server.port(), address)});
            free = guessers.end() - 1;
        }
        free->probe->send(name, QStringLiteral("fout"));
    });

    struct Timed
    {
        RightLogin *login;
        std::unique_ptr<LoginProbe> probe;
        QElapsedTimer clock;
        QTimer again; // sends the login again when it was told to come back
    };
    std::vector<std::unique_ptr<Timed>> timed;
    QTimer right;
    QObject::connect(&right, &QTimer::timeout, [&] {
        for (RightLogin &login : flood.rightLogins) {
            auto t = std::make_unique<Timed>();
            t->login = &login;
            t->probe = std::make_unique<LoginProbe>(server.port(), login.address);
            t->clock.start();
            t->probe->send(login.user, login.user);
            Timed *raw = t.get();
            raw->again.setSingleShot(true);
            QObject::connect(&raw->again, &QTimer::timeout, [raw] {
                if (raw->probe)
                    raw->probe->send(raw->login->user, raw->login->user);
            });
            t->probe->onResult = [raw](int result) {
                if (result == Net::Login::LoginWait) {
                    // Sent again when told, as the client does.
                    ++raw->login->held;
                    raw->again.start(int(raw->probe->retryAfterMs().last()));
                    return;
                }
                if (result == 0)
                    raw->login->ms.append(raw->clock.elapsed());
                else
                    ++raw->login->notAccepted;
                // Closed, so that the next one is not a second session of the user.
                QTimer::singleShot(0, [raw] { raw->probe.reset(); });
            };
            timed.push_back(std::move(t));
        }
    });

    const QString loadBefore = loadAverage();
    QElapsedTimer clock;
    clock.start();
    guess.start(GuessEveryMs);
    QTimer::singleShot(1000, [&] { right.start(RightLoginEveryMs); });
    waitForEvents([&] { return clock.elapsed() >= FloodMs; }, FloodMs + 1000);
    right.stop();
    // The guessing goes on until the right logins still told to come back are let in.
    waitForEvents(
        [&] {
            return std::none_of(timed.begin(), timed.end(),
                                [](const auto &t) { return t->probe != nullptr; });
        },
        LastRightLoginMs);
    guess.stop();
    for (const auto &t : timed) {
        if (t->probe) // neither let in nor refused: waiting for an answer or for its turn
            ++t->login->unanswered;
    }

    int checked = 0;
    int held = 0;
    int waiting = 0;
    qint64 longestRetry = 0;
    for (const Guesser &g : guessers) {
        for (qsizetype i = 0; i < g.probe->results().size(); ++i) {
            const int result = g.probe->results().at(i);
            checked += result == 1 || result == 2 ? 1 : 0;
            held += result == Net::Login::LoginWait ? 1 : 0;
            longestRetry = std::max(longestRetry, g.probe->retryAfterMs().at(i));
        }
        waiting += g.probe->unanswered();
    }
    std::printf("\n%s (%lld names, %lld addresses), load average %s before, %s after\n",
                flood.label, qint64(flood.names.size()), qint64(flood.addresses.size()),
                qPrintable(loadBefore), qPrintable(loadAverage()));
    std::printf("  guesses sent %d in %lld s: checked %d, held %d (told to come back after at "
                "most %lld ms), unanswered at the end %d\n",
                sent, clock.elapsed() / 1000, checked, held, longestRetry, waiting);
    for (const RightLogin &login : flood.rightLogins) {
        std::printf("  right login, %s (%s from %s): %lld let in, %s; held answers %d, refused "
                    "%d, not let in by the end %d\n",
                    login.label, qPrintable(login.user), qPrintable(login.address),
                    qint64(login.ms.size()), qPrintable(summary(login.ms)), login.held,
                    login.notAccepted, login.unanswered);
    }
}

QStringList addresses(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("127.0.%1.%2").arg(1 + i / 200).arg(1 + i % 200));
    return list;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString guessed = QStringLiteral("koper3");
    QStringList spray = {QStringLiteral("koper2"), QStringLiteral("koper3"),
                         QStringLiteral("koper4"), QStringLiteral("abonnee")};
    for (int i = 0; spray.size() < 200; ++i)
        spray.append(QStringLiteral("naam%1").arg(i));
    const auto known = [](const char *user, const char *address) {
        return std::pair{QString::fromLatin1(user), QString::fromLatin1(address)};
    };
    QList<Flood> floods = {
        {"one name from one address",
         {guessed},
         {QStringLiteral("127.0.0.1")},
         {{"another user from the guessing address", "127.0.0.1", QStringLiteral("koper")},
          {"the owner from another address", "127.0.0.2", guessed}},
         {}},
        {"one name from many addresses of the network",
         {guessed},
         addresses(50),
         {{"another user from a guessing address", "127.0.1.1", QStringLiteral("koper")},
          {"the owner from where he logged in before", "127.0.0.2", guessed},
          {"the owner from a new address", "127.0.0.3", guessed}},
         {known("koper3", "127.0.0.2")}},
        {"spraying names from many addresses of the network",
         spray,
         addresses(50),
         {{"a user who logged in from this network before", "127.0.1.1", QStringLiteral("koper")},
          {"a user new to this network", "127.0.0.2", QStringLiteral("groothandel")}},
         {known("koper", "127.0.0.1")}},
        {"spraying names from many addresses of the network, after a restart",
         spray,
         addresses(50),
         {{"a user who logged in from his address before the restart", "127.0.0.1",
           QStringLiteral("koper")},
          {"a user new to this network", "127.0.0.2", QStringLiteral("groothandel")}},
         {known("koper", "127.0.0.1")},
         true},
    };
    std::printf("login floods: 1,000 guesses a minute for %d s each; right logins every %d s\n",
                FloodMs / 1000, RightLoginEveryMs / 1000);
    // bench_login N: only the Nth flood (from 1).
    const int only = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
    for (qsizetype i = 0; i < floods.size(); ++i) {
        if (only == 0 || only == i + 1)
            run(floods[i]);
    }
    return 0;
}
