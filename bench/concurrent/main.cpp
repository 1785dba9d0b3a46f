// Many clients fetch the whole catalogue at once from one appserver over loopback: how long until
// the first and the last of them has its answer, against one client's fetch alone. Also the time
// from connecting to the catalogue's open answer, the way the client starts, and the server's
// peak memory after hostile traffic (bombs, trickles, half frames, unread answers).
// Goals with 8 cores: 10 fetches within 2.5x one fetch, 40 within 6x, the first answer within
// 1.5x, and the server's peak memory during the fetches under 150 MB.
//
//   bench_concurrent [lots] [database]   (default 50000 lots in a temporary database; a given
//                                         database is filled once and reused)
//   bench_concurrent --start [lots]      only the start: connect to catalogue answer, 2000 lots
//   bench_concurrent --heavy [lots] [database]
//                                        only the heaviest client SQL: 36 sessions (of one
//                                        account, of 35; kept open, or a fresh login for every
//                                        statement) send it without pause while another user
//                                        times his own requests and fresh logins from the first
//                                        moment, 2000 lots (goal: median < 100 ms, worst < 1 s,
//                                        login < 1 s, server memory < 300 MB)
//   bench_concurrent --unread [lots] [database]
//                                        36 sessions (of 35 accounts, then of one) pipeline the
//                                        heaviest client SQL and never read while another user's
//                                        own requests and fresh logins are timed: server memory
//                                        before, at the peak (< 300 MB) and after they close
//                                        (within 50 MB of before in 10 s)
//
// The clients log in as the demo users in turn, never more than two to a name: the server lets
// only a few logins of one name run at once and tells the rest to come back later.
//
// APPSERVER=path runs that appserver instead of the one built beside the bench.

// Shared with the server's tests: the same hostile frames.
#include "../../tests/server/hostileframes.h"

#include "benchclient.h"
#include "fairness.h"

#include "data/unclientdatamodule.h"
#include "platform/net/clientsocket.h"
#include "platform/net/frame.h"
#include "platform/net/messages.h"
#include "support/appserverprocess.h"
#include "support/eventwait.h"

#include <QCborMap>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <sched.h>
#include <sqlite3.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace Bench;

struct Round
{
    double firstMs = 0;
    double lastMs = 0;
    int errors = 0; // answers too small to be the catalogue: an error ("Niet aangemeld", ...)
};

// N logged-in connections, each of the next user in turn, send the catalogue request at the
// same moment.
Round fetchAtOnce(quint16 port, int clients, const std::vector<DemoUser> &users)
{
    std::vector<std::unique_ptr<Connection>> connections;
    for (int i = 0; i < clients; ++i) {
        auto c = std::make_unique<Connection>(port);
        c->send(loginMessage(users[size_t(i) % users.size()]));
        connections.push_back(std::move(c));
    }
    waitForEvents(
        [&] {
            return std::all_of(connections.begin(), connections.end(),
                               [](const auto &c) { return c->frames() >= 1; });
        },
        60000);
    QElapsedTimer clock;
    clock.start();
    for (size_t i = 0; i < connections.size(); ++i) {
        connections[i]->startClock(&clock);
        connections[i]->send(catalogueRequest(1, users[i % users.size()].id));
    }
    for (auto &c : connections)
        c->socket().flush();
    waitForEvents(
        [&] {
            return std::all_of(connections.begin(), connections.end(),
                               [](const auto &c) { return c->frames() >= 2; });
        },
        600000);
    Round r;
    r.firstMs = 1e18;
    for (auto &c : connections) {
        r.firstMs = std::min(r.firstMs, c->lastFrameAt() / 1000.0);
        r.lastMs = std::max(r.lastMs, c->lastFrameAt() / 1000.0);
        if (c->lastAnswerBytes() < 4096)
            ++r.errors;
    }
    return r;
}

// The client's own start: connect, log in, open the catalogue with its lot query.
double startToCatalogue(quint16 port)
{
    Net::ClientSocket socket;
    socket.setHost(QStringLiteral("127.0.0.1"));
    socket.setPort(port);
    socket.setUserName(QStringLiteral("koper"));
    socket.setPassword(QStringLiteral("koper"));
    socket.setApplication(QStringLiteral("xbqserver"), QStringLiteral("5.4"));
    bool answered = false;
    QObject::connect(&socket, &Net::ClientSocket::loginAnswer,
                     [&](bool, const Net::ParamList &) { answered = true; });
    QElapsedTimer t;
    t.start();
    socket.open();
    waitForEvents([&] { return answered; }, 15000);
    socket.sendCodedMessage(3, QString());
    QCborMap open = catalogueRequest(0);
    open.remove(Net::Key::Id);
    socket.requestRaw(open);
    return t.nsecsElapsed() / 1e6;
}

// Bombs, trickles, half-sent 63 MiB frames and answers nobody reads, all at once; then the
// server's peak resident memory.
qint64 hostilePeakKb(const AppServerProcess &server)
{
    const quint16 port = server.port();
    std::vector<std::unique_ptr<Connection>> hostile;
    const QByteArray bombFrame = HostileFrames::bomb(250LL << 20); // a 255 KB frame
    for (int i = 0; i < 12; ++i) {
        hostile.push_back(std::make_unique<Connection>(port));
        hostile.back()->socket().write(bombFrame);
    }
    for (int i = 0; i < 8; ++i) {
        hostile.push_back(std::make_unique<Connection>(port));
        QByteArray header(4, Qt::Uninitialized);
        qToBigEndian(quint32(63 << 20), header.data());
        hostile.back()->socket().write(header + QByteArray(8 << 20, 'x'));
    }
    std::vector<std::unique_ptr<QTcpSocket>> unread;
    for (int i = 0; i < 8; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        s->setReadBufferSize(4096);
        s->connectToHost(QHostAddress::LocalHost, port);
        s->waitForConnected(5000);
        s->write(Net::encodeFrame(loginMessage()));
        for (int id = 1; id <= 40; ++id)
            s->write(Net::encodeFrame(catalogueRequest(id)));
        unread.push_back(std::move(s));
    }
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
        for (auto &c : hostile)
            c->socket().write("x"); // the trickle
        QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
        QThread::msleep(200);
    }
    return peakResidentKb(server.processId());
}

// The same fixed work on each core alone, then on all cores at once, each thread held to its
// core. A virtual machine's cores can differ in speed and can give less at once than alone
// (their physical cores shared with other guests); the fetches at once cannot be quicker than
// what the cores give together.
void reportCores()
{
    const auto spin = [](int core) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(core, &set);
        sched_setaffinity(0, sizeof set, &set);
        QElapsedTimer t;
        t.start();
        volatile quint64 x = 0;
        for (quint64 i = 0; i < 300'000'000; ++i)
            x = x + i * i;
        return t.nsecsElapsed() / 1e6;
    };
    const int cores = QThread::idealThreadCount();
    std::vector<double> alone(static_cast<size_t>(cores));
    std::vector<double> together(static_cast<size_t>(cores));
    for (int c = 0; c < cores; ++c)
        std::thread([&, c] { alone[size_t(c)] = spin(c); }).join();
    std::vector<std::thread> threads;
    for (int c = 0; c < cores; ++c)
        threads.emplace_back([&, c] { together[size_t(c)] = spin(c); });
    for (auto &t : threads)
        t.join();
    const double fastest = *std::min_element(alone.begin(), alone.end());
    double given = 0;
    for (double t : together)
        given += fastest / t;
    std::printf("the same work on each core alone: %.0f to %.0f ms; on all %d at once they give "
                "%.1f of the fastest core\n",
                fastest, *std::max_element(alone.begin(), alone.end()), cores, given);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const bool startOnly = args.value(0) == QLatin1String("--start");
    const bool heavyOnly = args.value(0) == QLatin1String("--heavy");
    const bool unreadOnly = args.value(0) == QLatin1String("--unread");
    const bool mode = startOnly || heavyOnly || unreadOnly;
    const int lots = mode ? args.value(1, QStringLiteral("2000")).toInt()
                          : args.value(0, QStringLiteral("50000")).toInt();
    QTemporaryDir dir;
    // A database file after the lots: the second argument, the third after --heavy or --unread.
    const qsizetype dbArgument = heavyOnly || unreadOnly ? 2 : 1;
    const QString db = !startOnly && args.size() > dbArgument
                           ? args.at(dbArgument)
                           : dir.filePath(QStringLiteral("server.db"));
    std::printf("cores: %d, load average before: %s\n", QThread::idealThreadCount(),
                qPrintable(loadAverage()));

    if (startOnly) {
        const AppServerProcess server(serverOptions(db, lots));
        if (!started(server))
            return 1;
        std::vector<double> times;
        for (int i = 0; i < 7; ++i)
            times.push_back(startToCatalogue(server.port()));
        std::sort(times.begin(), times.end());
        std::printf("connect to catalogue answer, %d lots: median %.1f ms (min %.1f, max %.1f)\n",
                    lots, times[times.size() / 2], times.front(), times.back());
        return 0;
    }
    if (heavyOnly)
        return runHeavy(db, lots, 20000);
    if (unreadOnly)
        return runUnread(db, lots);

    {
        std::printf("filling %d lots (once per database file)...\n", lots);
        const AppServerProcess fill(serverOptions(db, lots));
        if (!started(fill))
            return 1;
    }
    const std::vector<DemoUser> users = allowMultiLogin(db);
    reportCores();
    const AppServerProcess server(serverOptions(db, lots));
    if (!started(server))
        return 1;
    fetchAtOnce(server.port(), 1, users); // warm the page cache
    std::vector<double> singles;
    for (int i = 0; i < 5; ++i)
        singles.push_back(fetchAtOnce(server.port(), 1, users).lastMs);
    std::sort(singles.begin(), singles.end());
    const double one = singles[singles.size() / 2];
    std::printf("one client's fetch of %d lots: %.0f ms (median of 5, %.0f to %.0f)\n", lots, one,
                singles.front(), singles.back());
    for (int clients : {10, 40}) {
        const Round r = fetchAtOnce(server.port(), clients, users);
        std::printf("%2d clients at once: first answer %6.0f ms (%.2fx one fetch), last %6.0f ms "
                    "(%.2fx one fetch)%s\n",
                    clients, r.firstMs, r.firstMs / one, r.lastMs, r.lastMs / one,
                    r.errors > 0 ? qPrintable(QStringLiteral(", %1 error answers: not counted "
                                                             "as fetches")
                                                  .arg(r.errors))
                                 : "");
    }
    std::printf("load average after: %s\n", qPrintable(loadAverage()));
    std::printf("server peak memory after the fetches: %lld MB (goal < 150 MB)\n",
                peakResidentKb(server.processId()) / 1024);

    const AppServerProcess small(serverOptions(dir.filePath(QStringLiteral("hostile.db")), 200));
    if (!started(small))
        return 1;
    const qint64 peak = hostilePeakKb(small);
    std::printf("server peak memory under 12 bombs, 8 half frames of 63 MiB with trickles and 8 "
                "readers that never read: %lld MB (goal < 300 MB)\n",
                peak / 1024);
    return 0;
}
