#include "fairness.h"

#include "benchclient.h"
#include "support/eventwait.h"

#include <QCoreApplication>

#include <sys/ioctl.h>

#include <algorithm>
#include <memory>

namespace Bench {

namespace {

// The demo's accounts: one heavy session each.
constexpr int HeavySessions = 36;

struct Times
{
    std::vector<double> ms;
    double median() const { return ms.empty() ? -1 : ms[ms.size() / 2]; }
    double worst() const { return ms.empty() ? -1 : ms.back(); }
};

// `count` sessions, one per demo account in turn, logged in.
std::vector<std::unique_ptr<Connection>> logInMany(quint16 port, int count,
                                                   const std::vector<DemoUser> &users)
{
    std::vector<std::unique_ptr<Connection>> sessions;
    for (int i = 0; i < count; ++i) {
        sessions.push_back(std::make_unique<Connection>(port));
        sessions.back()->send(loginMessage(users[size_t(i) % users.size()]));
    }
    waitForEvents(
        [&] {
            return std::all_of(sessions.begin(), sessions.end(),
                               [](const auto &s) { return s->frames() >= 1; });
        },
        120000);
    return sessions;
}

// The witness's own small request: its user record.
QString ownRecordSql()
{
    return QStringLiteral("SELECT TOP 1 * FROM TBLUSERS WITH (NOLOCK) where usrid = %1")
        .arg(KoperId);
}

// One small request of a logged-in connection, from sending to its answer.
double ownRequestMs(Connection &c)
{
    const int answered = c.frames();
    QElapsedTimer t;
    t.start();
    c.send(sqlRequest(answered, ownRecordSql()));
    c.socket().flush();
    waitForEvents([&] { return c.frames() > answered; }, 30000);
    return t.nsecsElapsed() / 1e6;
}

// A fresh connection's login: from connecting to the login answer.
double loginMs(quint16 port)
{
    QElapsedTimer t;
    t.start();
    Connection c(port);
    c.send(loginMessage());
    c.socket().flush();
    waitForEvents([&] { return c.frames() >= 1; }, 30000);
    return t.nsecsElapsed() / 1e6;
}

// Fills the demo database (once per file), lets its users log in more than once and starts the
// server on it; null when it did not start.
std::unique_ptr<AppServerProcess> demoServer(const QString &db, int lots,
                                             std::vector<DemoUser> &users)
{
    {
        const AppServerProcess fill(serverOptions(db, lots));
        if (!started(fill))
            return nullptr;
    }
    users = allowMultiLogin(db);
    auto server = std::make_unique<AppServerProcess>(serverOptions(db, lots));
    if (!started(*server))
        return nullptr;
    return server;
}

} // namespace

int runHeavy(const QString &db, int lots, int ms)
{
    std::vector<DemoUser> users;
    const auto running = demoServer(db, lots, users);
    if (!running)
        return 1;
    const AppServerProcess &server = *running;
    const quint16 port = server.port();
    Connection witness(port);
    witness.send(loginMessage());
    waitForEvents([&] { return witness.frames() >= 1; }, 60000);
    const qint64 before = residentKb(server.processId());

    // Every heavy session sends the statement again as soon as its answer is in.
    auto heavy = logInMany(port, HeavySessions, users);
    std::vector<QString> statements;
    for (size_t i = 0; i < heavy.size(); ++i)
        statements.push_back(heaviestClientSql(users[i % users.size()].id));
    std::vector<int> sent(heavy.size(), 0);
    const auto keepBusy = [&] {
        for (size_t i = 0; i < heavy.size(); ++i) {
            if (heavy[i]->frames() > sent[i]) {
                heavy[i]->send(sqlRequest(++sent[i], statements[i]));
                heavy[i]->socket().flush();
            }
        }
    };
    const auto busyFor = [&](int wait, const std::function<bool()> &done) {
        waitForEvents(
            [&] {
                keepBusy();
                return done();
            },
            wait);
    };
    busyFor(2000, [] { return false; }); // all of them at work

    Times small;
    QElapsedTimer total;
    total.start();
    while (total.elapsed() < ms) {
        const int answered = witness.frames();
        QElapsedTimer t;
        t.start();
        witness.send(sqlRequest(answered, ownRecordSql()));
        witness.socket().flush();
        busyFor(30000, [&] { return witness.frames() > answered; });
        small.ms.push_back(t.nsecsElapsed() / 1e6);
        busyFor(20, [] { return false; });
    }
    Times logins;
    for (int i = 0; i < 7; ++i) {
        // The login runs while the heavy sessions keep sending.
        QElapsedTimer t;
        t.start();
        Connection c(port);
        c.send(loginMessage());
        c.socket().flush();
        busyFor(30000, [&] { return c.frames() >= 1; });
        logins.ms.push_back(t.nsecsElapsed() / 1e6);
        busyFor(200, [] { return false; });
    }
    int heavyAnswers = 0;
    for (int n : sent)
        heavyAnswers += n;
    std::sort(small.ms.begin(), small.ms.end());
    std::sort(logins.ms.begin(), logins.ms.end());
    std::printf("own request while %d sessions send the heaviest client SQL, %d lots: median "
                "%.1f ms, worst %.1f ms of %zu (goal < 100 / < 1000 ms); %d heavy answers\n",
                HeavySessions, lots, small.median(), small.worst(), small.ms.size(), heavyAnswers);
    std::printf("login under the same load: median %.0f ms, worst %.0f ms of %zu (goal < 1000 "
                "ms)\n",
                logins.median(), logins.worst(), logins.ms.size());
    std::printf("server memory before %lld MB, peak %lld MB (goal < 300 MB); load average after: "
                "%s\n",
                before / 1024, peakResidentKb(server.processId()) / 1024,
                qPrintable(loadAverage()));
    return 0;
}

int runUnread(const QString &db, int lots)
{
    std::vector<DemoUser> users;
    const auto running = demoServer(db, lots, users);
    if (!running)
        return 1;
    AppServerProcess &server = *running;
    const quint16 port = server.port();
    const qint64 pid = server.processId();
    Connection witness(port);
    witness.send(loginMessage());
    waitForEvents([&] { return witness.frames() >= 1; }, 60000);
    std::printf("login alone: %.0f ms, own request alone: %.1f ms\n", loginMs(port),
                ownRequestMs(witness));
    // What one session's answer in the making can add to its unread output.
    const int answered = witness.frames();
    witness.send(sqlRequest(answered, heaviestClientSql(KoperId)));
    waitForEvents([&] { return witness.frames() > answered; }, 60000);
    std::printf("one heaviest answer: %.2f MB compressed\n",
                double(witness.lastAnswerBytes()) / (1 << 20));
    const qint64 before = residentKb(pid);

    // Sessions that send 60 heavy requests at once and never read: the server must not hold
    // every answer for them.
    std::vector<std::unique_ptr<QTcpSocket>> unread;
    for (int i = 0; i < HeavySessions; ++i) {
        const DemoUser &user = users[size_t(i) % users.size()];
        auto s = std::make_unique<QTcpSocket>();
        s->setReadBufferSize(4096);
        s->connectToHost(QHostAddress::LocalHost, port);
        s->waitForConnected(5000);
        s->write(Net::encodeFrame(loginMessage(user)));
        const QString sql = heaviestClientSql(user.id);
        for (int id = 1; id <= 60; ++id)
            s->write(Net::encodeFrame(sqlRequest(id, sql)));
        unread.push_back(std::move(s));
    }
    // Long enough for every session to fill what the system's socket buffers take, and shorter
    // than the server's keep-alive time (30 s): it does not close them itself.
    QElapsedTimer t;
    t.start();
    Times own;
    Times logins;
    while (t.elapsed() < 20000) {
        waitForEvents([] { return false; }, 1000);
        own.ms.push_back(ownRequestMs(witness));
        logins.ms.push_back(loginMs(port));
    }
    const qint64 peak = peakResidentKb(pid);
    // What the server wrote and they left unread, in the system's buffers on their side.
    qint64 unreadBytes = 0;
    for (const auto &s : unread) {
        int pending = 0;
        if (ioctl(int(s->socketDescriptor()), FIONREAD, &pending) == 0)
            unreadBytes += pending;
    }
    // Connections the server has not yet closed, the witness's among them (its log says both).
    const auto openOnServer = [&] {
        const QByteArray log = server.log();
        return log.count("verbinding van") - log.count(": gesloten");
    };
    unread.clear();
    QElapsedTimer after;
    after.start();
    qint64 now = residentKb(pid);
    double backMs = -1;
    double closedMs = -1;
    while (after.elapsed() < 10000) {
        waitForEvents([] { return false; }, 250);
        now = residentKb(pid);
        if (backMs < 0 && now - before < 50 * 1024)
            backMs = after.elapsed();
        if (closedMs < 0 && openOnServer() == 1)
            closedMs = after.elapsed();
    }
    std::sort(own.ms.begin(), own.ms.end());
    std::sort(logins.ms.begin(), logins.ms.end());
    std::printf(
        "%d sessions that pipeline 60 heaviest statements each and never read, %d lots "
        "(%.0f MB of answers left unread in their sockets): server memory before %lld MB, "
        "peak %lld MB (goal < 300 MB), 10 s after they closed %lld MB (goal < before + 50 "
        "MB)%s\n",
        HeavySessions, lots, double(unreadBytes) / (1 << 20), before / 1024, peak / 1024,
        now / 1024,
        backMs >= 0
            ? qPrintable(QStringLiteral(", within 50 MB after %1 ms").arg(backMs, 0, 'f', 0))
            : "");
    std::printf("%s\n", closedMs >= 0 ? qPrintable(QStringLiteral("the server closed all %1 of "
                                                                  "them within %2 ms")
                                                       .arg(HeavySessions)
                                                       .arg(closedMs, 0, 'f', 0))
                                      : qPrintable(QStringLiteral("the server had not closed "
                                                                  "%1 of them after 10 s")
                                                       .arg(openOnServer() - 1)));
    std::printf("meanwhile another user's own request: median %.1f ms, worst %.1f ms; a login: "
                "median %.0f ms, worst %.0f ms (%zu of each); load average after: %s\n",
                own.median(), own.worst(), logins.median(), logins.worst(), logins.ms.size(),
                qPrintable(loadAverage()));
    return 0;
}

} // namespace Bench
