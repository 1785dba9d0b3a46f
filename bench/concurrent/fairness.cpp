#include "fairness.h"

#include "benchclient.h"
#include "support/eventwait.h"

#include <QCoreApplication>

#include <sys/ioctl.h>

#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

namespace Bench {

namespace {

// The heavy sessions: one per demo account but the witness's, and one more.
constexpr int HeavySessions = 36;

struct Times
{
    std::vector<double> ms;
    double median() const { return ms.empty() ? -1 : ms[ms.size() / 2]; }
    double worst() const { return ms.empty() ? -1 : ms.back(); }
};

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

namespace {

// What a login answer says: its result, and when to come back when it is held.
std::pair<qint64, qint64> loginResultOf(const Connection &c)
{
    const QCborMap params = c.lastMessage().value(Net::Key::Params).toMap();
    return {params.value(QLatin1String("LoginResult")).toInteger(-1),
            params.value(Net::Login::RetryAfterMs).toInteger(0)};
}

// A session that sends the heaviest statement again as soon as its answer is in; with `fresh`
// from a new connection and login every time. A login told to come back is sent again then, as
// the client does.
class HeavyWorker
{
public:
    HeavyWorker(quint16 port, DemoUser user, bool fresh)
        : m_port(port)
        , m_user(std::move(user))
        , m_sql(heaviestClientSql(m_user.id))
        , m_fresh(fresh)
    {
        m_resume.setSingleShot(true);
        QObject::connect(&m_resume, &QTimer::timeout, [this] { logIn(); });
        connectAndLogIn();
    }
    // Takes the next step when an answer came.
    void poll()
    {
        if (m_resume.isActive() || m_connection->frames() <= m_seen)
            return;
        m_seen = m_connection->frames();
        if (m_loggingIn) {
            const auto [result, retryMs] = loginResultOf(*m_connection);
            if (result == Net::Login::LoginWait) {
                ++held;
                m_resume.start(int(std::max<qint64>(1, retryMs)));
                return;
            }
            m_loggingIn = false;
            if (result != 0) {
                ++refused;
                connectAndLogIn();
                return;
            }
            send();
            return;
        }
        ++answers;
        if (m_fresh)
            connectAndLogIn();
        else
            send();
    }

    int answers = 0;
    int held = 0;    // login answers that said to come back
    int refused = 0; // logins refused otherwise

private:
    void connectAndLogIn()
    {
        m_connection = std::make_unique<Connection>(m_port);
        m_seen = 0;
        logIn();
    }
    void logIn()
    {
        m_loggingIn = true;
        m_connection->send(loginMessage(m_user));
        m_connection->socket().flush();
    }
    void send()
    {
        m_connection->send(sqlRequest(++m_id, m_sql));
        m_connection->socket().flush();
    }

    quint16 m_port;
    DemoUser m_user;
    QString m_sql;
    bool m_fresh;
    std::unique_ptr<Connection> m_connection;
    QTimer m_resume;
    int m_seen = 0;
    qint64 m_id = 0;
    bool m_loggingIn = false;
};

struct Attack
{
    const char *label;
    bool oneAccount;
    bool fresh;
};

// The demo users but the witness's: the attackers' accounts.
std::vector<DemoUser> attackers(const std::vector<DemoUser> &users)
{
    std::vector<DemoUser> others;
    for (const DemoUser &u : users) {
        if (u.id != KoperId)
            others.push_back(u);
    }
    return others;
}

void runAttack(const QString &db, int lots, int ms, const Attack &attack,
               const std::vector<DemoUser> &accounts)
{
    const AppServerProcess server(serverOptions(db, lots));
    if (!started(server))
        return;
    const quint16 port = server.port();
    // The witness has logged in and read before: a user known to be light.
    Connection witness(port);
    witness.send(loginMessage());
    waitForEvents([&] { return witness.frames() >= 1; }, 60000);
    ownRequestMs(witness);
    const qint64 before = residentKb(server.processId());

    std::vector<std::unique_ptr<HeavyWorker>> heavy;
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < HeavySessions; ++i) {
        const DemoUser &user =
            attack.oneAccount ? accounts.front() : accounts[size_t(i) % accounts.size()];
        heavy.push_back(std::make_unique<HeavyWorker>(port, user, attack.fresh));
    }
    const auto busyFor = [&](int wait, const std::function<bool()> &done) {
        waitForEvents(
            [&] {
                for (const auto &w : heavy)
                    w->poll();
                return done();
            },
            wait);
    };

    Times small;
    Times firstSecond; // requests sent in the attack's first second
    Times logins;
    qint64 nextLoginAt = 500;
    while (total.elapsed() < ms) {
        const int answered = witness.frames();
        const qint64 sentAt = total.elapsed();
        QElapsedTimer t;
        t.start();
        witness.send(sqlRequest(answered, ownRecordSql()));
        witness.socket().flush();
        busyFor(30000, [&] { return witness.frames() > answered; });
        small.ms.push_back(t.nsecsElapsed() / 1e6);
        if (sentAt < 1000)
            firstSecond.ms.push_back(small.ms.back());
        if (total.elapsed() >= nextLoginAt) {
            // A fresh login of the witness's name while the heavy sessions keep sending; sent
            // again when it is told to come back.
            nextLoginAt += 1000;
            QElapsedTimer l;
            l.start();
            Connection c(port);
            for (int tries = 0; tries < 20; ++tries) {
                const int seen = c.frames();
                c.send(loginMessage());
                c.socket().flush();
                busyFor(30000, [&] { return c.frames() > seen; });
                const auto [result, retryMs] = loginResultOf(c);
                if (result != Net::Login::LoginWait)
                    break;
                busyFor(int(retryMs), [] { return false; });
            }
            logins.ms.push_back(l.nsecsElapsed() / 1e6);
        }
        busyFor(20, [] { return false; });
    }
    int heavyAnswers = 0;
    int held = 0;
    int refused = 0;
    for (const auto &w : heavy) {
        heavyAnswers += w->answers;
        held += w->held;
        refused += w->refused;
    }
    for (Times *times : {&small, &firstSecond, &logins})
        std::sort(times->ms.begin(), times->ms.end());
    std::printf("\n%s, %d lots, %d s:\n", attack.label, lots, ms / 1000);
    std::printf("  own request: median %.1f ms, worst %.1f ms of %zu (goal < 100 / < 1000 ms); in "
                "the first second: median %.1f ms, worst %.1f ms of %zu\n",
                small.median(), small.worst(), small.ms.size(), firstSecond.median(),
                firstSecond.worst(), firstSecond.ms.size());
    std::printf("  a login: median %.0f ms, worst %.0f ms of %zu (goal < 1000 ms)\n",
                logins.median(), logins.worst(), logins.ms.size());
    std::printf("  %d heavy answers; their logins held %d times, refused %d; server memory "
                "before %lld MB, peak %lld MB; load average after: %s\n",
                heavyAnswers, held, refused, before / 1024,
                peakResidentKb(server.processId()) / 1024, qPrintable(loadAverage()));
}

} // namespace

int runHeavy(const QString &db, int lots, int ms)
{
    std::vector<DemoUser> users;
    if (!demoServer(db, lots, users))
        return 1;
    const std::vector<DemoUser> accounts = attackers(users);
    const Attack attacks[] = {
        {"36 sessions of one account, kept open", true, false},
        {"36 sessions of one account, each statement from a fresh login", true, true},
        {"36 sessions of 35 accounts, kept open", false, false},
        {"36 sessions of 35 accounts, each statement from a fresh login", false, true},
    };
    std::printf("the heaviest client SQL without pause; another user (koper, who read before) "
                "times his own small request every 20 ms and a fresh login every second, from "
                "the attack's start; each attack on a server started afresh\n");
    for (const Attack &attack : attacks)
        runAttack(db, lots, ms, attack, accounts);
    return 0;
}

namespace {

// Logs in over a socket that is then left unread; a login told to come back is sent again then.
bool logInBlocking(QTcpSocket &socket, const DemoUser &user)
{
    Net::FrameReader reader;
    for (int tries = 0; tries < 20; ++tries) {
        socket.write(Net::encodeFrame(loginMessage(user)));
        socket.flush();
        std::optional<QByteArray> payload;
        while (!(payload = reader.next())) {
            if (!socket.waitForReadyRead(30000))
                return false;
            reader.append(socket.readAll());
        }
        const QCborMap params =
            Net::decodeMessage(Net::inflateBytes(*payload)).value(Net::Key::Params).toMap();
        const qint64 result = params.value(QLatin1String("LoginResult")).toInteger(-1);
        if (result != Net::Login::LoginWait)
            return result == 0;
        waitForEvents([] { return false; },
                      int(std::max<qint64>(1, params.value(Net::Login::RetryAfterMs).toInteger())));
    }
    return false;
}

void unreadAttack(const QString &db, int lots, bool oneAccount,
                  const std::vector<DemoUser> &accounts)
{
    AppServerProcess server(serverOptions(db, lots));
    if (!started(server))
        return;
    const quint16 port = server.port();
    std::printf("\n%d sessions of %s that never read:\n", HeavySessions,
                oneAccount ? "one account" : "35 accounts");
    const qint64 pid = server.processId();
    Connection witness(port);
    witness.send(loginMessage());
    waitForEvents([&] { return witness.frames() >= 1; }, 60000);
    std::printf("login alone: %.0f ms, own request alone: %.1f ms\n", loginMs(port),
                ownRequestMs(witness));
    // What one session's answer in the making can add to its unread output; asked by one of
    // the attackers' accounts, so that the witness stays a light user.
    {
        Connection sizer(port);
        sizer.send(loginMessage(accounts.back()));
        waitForEvents([&] { return sizer.frames() >= 1; }, 60000);
        sizer.send(sqlRequest(1, heaviestClientSql(accounts.back().id)));
        waitForEvents([&] { return sizer.frames() >= 2; }, 60000);
        std::printf("one heaviest answer: %.2f MB compressed\n",
                    double(sizer.lastAnswerBytes()) / (1 << 20));
    }
    const qint64 before = residentKb(pid);

    // Sessions that send 60 heavy requests at once and never read: the server must not hold
    // every answer for them.
    std::vector<std::unique_ptr<QTcpSocket>> unread;
    int notLoggedIn = 0;
    for (int i = 0; i < HeavySessions; ++i) {
        const DemoUser &user =
            oneAccount ? accounts.front() : accounts[size_t(i) % accounts.size()];
        auto s = std::make_unique<QTcpSocket>();
        s->setReadBufferSize(4096);
        s->connectToHost(QHostAddress::LocalHost, port);
        s->waitForConnected(5000);
        notLoggedIn += logInBlocking(*s, user) ? 0 : 1;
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
        "%d sessions (%d not logged in) that pipeline 60 heaviest statements each and never "
        "read, %d lots (%.0f MB of answers left unread in their sockets): server memory before "
        "%lld MB, peak %lld MB (goal < 300 MB), 10 s after they closed %lld MB (goal < before "
        "+ 50 MB)%s\n",
        HeavySessions, notLoggedIn, lots, double(unreadBytes) / (1 << 20), before / 1024,
        peak / 1024, now / 1024,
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
}

} // namespace

int runUnread(const QString &db, int lots)
{
    std::vector<DemoUser> users;
    if (!demoServer(db, lots, users))
        return 1;
    const std::vector<DemoUser> accounts = attackers(users);
    unreadAttack(db, lots, false, accounts);
    unreadAttack(db, lots, true, accounts);
    return 0;
}

} // namespace Bench
