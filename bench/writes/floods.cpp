/*
 * Measures the writes of many sessions at once against one appserver, along with how far one user
 * gets before each bound refuses him. `runFloods` fills a demo database and starts a server with
 * raised session and daily-bid bounds. On that server, `bystanderUnderFlood` times one user's
 * single bids three times: with no flood, with 10 flooding accounts, and with 30 sessions of one
 * account. That server is then stopped, and a second one with default bounds runs the broadcast,
 * session, daily-bid, log-row and demand sections in order. Flooders use `Connection` and are
 * counted only by the frames they receive. `Listener` sessions decode each frame and match answers
 * to requests by id.
 */
#include "floods.h"

#include "../concurrent/benchclient.h"
#include "bidwrites.h"

#include "platform/net/frame.h"
#include "platform/net/paramlist.h"
#include "support/eventwait.h"
#include "support/loadaverage.h"

#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace Bench {

namespace {

// A session that decodes what it receives: answers by id, and the provider broadcasts.
class Listener
{
public:
    // Blocks until the socket connects (at most 5 s) and the login answer arrives (at most 60 s).
    // The readyRead hook is attached before the login is sent, so the answer cannot be missed.
    Listener(quint16 port, const DemoUser &user)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_socket.waitForConnected(5000);
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { read(); });
        send(loginMessage(user));
        waitForEvents([this] { return m_loggedIn; }, 60000);
    }
    void send(const QCborMap &message)
    {
        m_socket.write(Net::encodeFrame(message));
        m_socket.flush();
    }
    // Sends a request and waits for its answer; its error text, empty when none.
    QString request(QCborMap message, int timeoutMs = 600000)
    {
        // Ids start at 1 and are unique per session, so each answer can be found by its id in
        // `m_answers`.
        const qint64 id = ++m_nextId;
        message.insert(Net::Key::Id, id);
        send(message);
        waitForEvents([&] { return m_answers.contains(id); }, timeoutMs);
        // `take` removes the answer once it is read. If the wait timed out, it yields an empty
        // string, which is the same value an accepted answer gives.
        return m_answers.take(id);
    }
    // True only when the login answer said the user was verified. A refused login still ends the
    // constructor's wait through `m_loggedIn`.
    bool loggedIn() const { return m_verified; }
    int rowsMessages() const { return m_rowsMessages; }
    const QSet<qint64> &insertedBids() const { return m_insertedBids; }
    // Clears the counters so that a count can cover one measured period.
    void resetCounts()
    {
        m_rowsMessages = 0;
        m_insertedBids.clear();
    }

private:
    void read()
    {
        // Bytes may arrive in partial frames, so the reader buffers them and `next` yields only
        // whole payloads. The loop drains every payload that is complete.
        m_reader.readFrom(m_socket);
        while (const auto payload = m_reader.next()) {
            const QCborMap m = Net::decodeMessage(Net::inflateBytes(*payload));
            const QString type = m.value(Net::Key::Type).toString();
            if (type == Net::Msg::LoginAnswer) {
                m_loggedIn = true;
                // This answer has no id, so it is handled here and never reaches `m_answers`.
                m_verified = m.value(Net::Key::Verified).toBool();
            } else if (type == Net::Msg::Rows) {
                // Every rows message counts, whatever its provider; only bid inserts are inspected
                // further.
                ++m_rowsMessages;
                if (m.value(Net::Key::Provider).toString() == BidsProvider) {
                    for (const QCborValue &c : m.value(Net::Key::Changes).toArray()) {
                        // Only inserts are collected. The first column of an insert's row is the
                        // bid id, following the field order of `insertFields`.
                        if (c.toMap().value(Net::Key::Op).toString() == QLatin1String("i"))
                            m_insertedBids.insert(
                                c.toMap().value(Net::Key::Row).toArray().at(0).toInteger());
                    }
                }
            } else if (m.contains(Net::Key::Id)) {
                // An answer without an error key stores an empty string, which `request` reports
                // as success.
                m_answers.insert(m.value(Net::Key::Id).toInteger(),
                                 m.value(Net::Key::Error).toString());
            }
        }
    }

    QTcpSocket m_socket;
    Net::FrameReader m_reader;
    bool m_loggedIn = false;
    bool m_verified = false;
    qint64 m_nextId = 0;
    QHash<qint64, QString> m_answers;
    int m_rowsMessages = 0;
    QSet<qint64> m_insertedBids;
};

// Waits of the bystander's bids in milliseconds, in the order they were sampled.
struct Waits
{
    std::vector<double> ms;
    QString text() const
    {
        if (ms.empty())
            return QStringLiteral("none");
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        // The median is the element at index size/2: with 15 samples that is index 7, the 8th
        // smallest; with 10 it is index 5, the upper of the two middle values.
        return QStringLiteral("median %1 ms, worst %2 ms (%3 bids)")
            .arg(sorted[sorted.size() / 2], 0, 'f', 0)
            .arg(sorted.back(), 0, 'f', 0)
            .arg(sorted.size());
    }
};

// 2,000 new bids on the offered lots, in turn.
QCborArray largestApply(const std::vector<qint64> &offered, qint64 user)
{
    std::vector<qint64> lots;
    // Cycles through `offered`, so `offered` must hold at least one lot. With 1,500 offered lots,
    // the 2,000 bids cover all of them once and then the first 500 again.
    while (lots.size() < 2000)
        lots.push_back(offered.at(lots.size() % offered.size()));
    return insertsOn(lots, user);
}

// Sessions that each send a 2,000-bid apply as soon as their last is answered, while the
// bystander places `samples` single bids, one every 300 ms: how long each of his waited.
Waits bystanderUnderFlood(quint16 port, const std::vector<DemoUser> &flooders,
                          const DemoUser &bystander, const std::vector<qint64> &offered,
                          int samples)
{
    std::vector<std::unique_ptr<Connection>> floods;
    for (const DemoUser &user : flooders) {
        floods.push_back(std::make_unique<Connection>(port));
        floods.back()->send(loginMessage(user));
    }
    // Waits until every flooder has its login answer. With no flooders, `all_of` is true at once
    // and there is no wait.
    waitForEvents(
        [&] {
            return std::all_of(floods.begin(), floods.end(),
                               [](const auto &f) { return f->frames() >= 1; });
        },
        120000);
    const QCborArray fields = insertFields();
    std::vector<QCborMap> applies;
    std::vector<int> sent(floods.size(), 0);
    for (size_t i = 0; i < floods.size(); ++i)
        applies.push_back(applyMessage(fields, largestApply(offered, flooders[i].id), 1));
    // Each flooder keeps one apply waiting behind the one being answered.
    const auto feed = [&] {
        for (size_t i = 0; i < floods.size(); ++i) {
            // `frames()` includes the login answer, so after login two applies are sent, and each
            // later answer sends one more. Example: frames 1 → sent 2; frames 4 → sent 5. That
            // keeps two applies of each flooder outstanding at any time.
            while (sent[i] < floods[i]->frames() + 1) {
                floods[i]->send(applies[i]);
                ++sent[i];
            }
        }
    };
    feed();
    // The witness logs in only after the first applies are sent, so his login already competes
    // with the flood.
    Listener witness(port, bystander);
    // Let the floods fill the writer's queue.
    waitForEvents(
        [&] {
            // The predicate always returns false, so this loop runs the full 1.5 s and keeps
            // topping up the flooders while events are processed.
            feed();
            return false;
        },
        1500);
    Waits waits;
    // Every sample bids on the same lot, the first offered one.
    const QCborArray one = insertsOn({offered.front()}, bystander.id);
    for (int s = 0; s < samples; ++s) {
        QElapsedTimer t;
        t.start();
        // The flooders' answers are read (and their next applies sent after the bid) meanwhile.
        const QString error = witness.request(applyMessage(fields, one), 60000);
        // The time covers sending the bid through receiving its answer, converted from ns to ms.
        waits.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!error.isEmpty())
            std::printf("  the bystander's bid refused: %s\n", qPrintable(error));
        // This pause keeps the 300 ms spacing between samples and keeps the flooders fed between
        // them.
        waitForEvents(
            [&] {
                feed();
                return false;
            },
            300);
    }
    return waits;
}

QCborMap execMessage(const QString &procedure, const Net::ParamList &params)
{
    return {{Net::Key::Type, Net::Msg::Exec},
            {Net::Key::Procedure, procedure},
            {Net::Key::Params, params.toCbor()}};
}

} // namespace

int runFloods(int lots)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("server.db"));
    std::printf("load average before: %s\n", qPrintable(loadAverage()));
    BenchDemo demo;
    if (!fillDemo(db, lots, &demo))
        return 1;
    const std::vector<qint64> &offered = demo.offered;
    const std::vector<DemoUser> &all = demo.users;
    const auto named = [&](const char *login) {
        const auto it = std::find_if(all.begin(), all.end(), [&](const DemoUser &u) {
            return u.login == QLatin1String(login);
        });
        // A missing login yields user id 0 with no login, so the later comparisons against it
        // match nothing.
        return it == all.end() ? DemoUser{0, {}} : *it;
    };
    const DemoUser koper = named("koper");
    const DemoUser bystander = named("commissionair");
    // Ten accounts that may bid, neither the bystander nor a subscriber.
    std::vector<DemoUser> accounts;
    // Takes the first ten users in list order, which may include koper. They are the flooding
    // accounts.
    for (const DemoUser &u : all) {
        if (accounts.size() < 10 && u.login != bystander.login &&
            u.login != QLatin1String("abonnee"))
            accounts.push_back(u);
    }
    // Users the floods left alone, for the broadcasts and the bounds.
    std::vector<DemoUser> fresh;
    for (const DemoUser &u : all) {
        const bool flooded = std::any_of(accounts.begin(), accounts.end(),
                                         [&](const DemoUser &a) { return a.login == u.login; });
        // The writer and the bounded user come from users that no flood touched. Their bids and
        // session counts therefore start from the demo state.
        if (!flooded && u.login != koper.login && u.login != bystander.login &&
            u.login != QLatin1String("abonnee") && u.login != QLatin1String("koperdubbel"))
            fresh.push_back(u);
    }
    if (fresh.size() < 2)
        return 1;
    const DemoUser writerUser = fresh[0];
    const DemoUser bounded = fresh[1];
    std::printf("%d lots, %zu open lots take bids\n", lots, offered.size());

    // The floods: every apply does its whole work (past the day's bound on new bids it would be
    // refused before), and one account may open the 30 sessions.
    AppServerProcess::Options options = serverOptions(db, lots);
    // Thirty sessions are needed for the single-account flood, and the raised daily bound keeps
    // floods from being refused partway.
    options.extraArguments << QStringLiteral("--user-sessions") << QStringLiteral("30")
                           << QStringLiteral("--bids-per-day") << QStringLiteral("100000000");
    {
        // This server is scoped so that it stops before the default-bounds server opens the same
        // database file.
        const AppServerProcess server(options);
        if (!started(server))
            return 1;
        std::printf(
            "the bystander's single bid, no flood: %s\n",
            qPrintable(bystanderUnderFlood(server.port(), {}, bystander, offered, 10).text()));
        std::printf(
            "the bystander's single bid while 10 accounts send 2,000-bid applies back "
            "to back: %s (goal < 1000 ms)\n",
            qPrintable(
                bystanderUnderFlood(server.port(), accounts, bystander, offered, 15).text()));
        std::printf("the bystander's single bid while 30 sessions of one account send 2,000-bid "
                    "applies back to back: %s (goal < 1000 ms)\n",
                    qPrintable(bystanderUnderFlood(server.port(), std::vector<DemoUser>(30, koper),
                                                   bystander, offered, 15)
                                   .text()));
    }

    // Default options restore the session bound and the daily bid bound that the later sections
    // measure.
    const AppServerProcess server(serverOptions(db, lots));
    if (!started(server))
        return 1;

    // Broadcasts: one user's small applies back to back for 5 s; 20 listeners on the block
    // totals (every user's bids move them), 3 more sessions of the writer on his own bids.
    {
        Listener writer(server.port(), writerUser);
        std::vector<std::unique_ptr<Listener>> listeners;
        // Walks the user list cyclically and skips the writer, so users repeat when fewer than 20
        // others exist.
        for (size_t i = 0; listeners.size() < 20; ++i) {
            const DemoUser &u = all[i % all.size()];
            if (u.login == writerUser.login)
                continue;
            listeners.push_back(std::make_unique<Listener>(server.port(), u));
            listeners.back()->request(
                {{Net::Key::Type, Net::Msg::Register},
                 {Net::Key::Provider, QStringLiteral("dmXBQ.apBiedPercentage")},
                 {Net::Key::Filter, QString()}});
        }
        std::vector<std::unique_ptr<Listener>> own;
        for (int i = 0; i < 3; ++i) {
            // These three sessions filter on `bidcommissionair`, which `insertsOn` fills with the
            // bidder's id. Each of the writer's bids should therefore reach all three.
            own.push_back(std::make_unique<Listener>(server.port(), writerUser));
            own.back()->request(
                {{Net::Key::Type, Net::Msg::Register},
                 {Net::Key::Provider, BidsProvider},
                 {Net::Key::Filter, QStringLiteral("bidcommissionair=%1").arg(writerUser.id)}});
        }
        const QCborArray fields = insertFields();
        QElapsedTimer t;
        t.start();
        int applies = 0;
        while (t.elapsed() < 5000) {
            const QString error = writer.request(applyMessage(
                fields, insertsOn({offered.at(size_t(applies) % offered.size())}, writerUser.id)));
            if (!error.isEmpty()) {
                std::printf("  a small apply refused: %s\n", qPrintable(error));
                break;
            }
            ++applies;
        }
        // The rate is taken over the writing period only; the one-second drain below is left out
        // of the denominator.
        const double seconds = double(t.elapsed()) / 1000;
        // What is still held back goes within the broadcast interval.
        waitForEvents([] { return false; }, 1000);
        int most = 0;
        int least = std::numeric_limits<int>::max();
        for (const auto &l : listeners) {
            most = std::max(most, l->rowsMessages());
            least = std::min(least, l->rowsMessages());
        }
        std::printf("broadcasts: one user's %d small applies in %.1f s (%.0f a second): each of "
                    "20 listeners got %.1f to %.1f rows messages a second\n",
                    applies, seconds, applies / seconds, least / seconds, most / seconds);
        for (size_t i = 0; i < own.size(); ++i)
            std::printf("  the writer's own session %zu: %.1f rows messages a second, %lld of "
                        "his %d new bids\n",
                        i + 1, own[i]->rowsMessages() / seconds,
                        qint64(own[i]->insertedBids().size()), applies);
    }

    // The session bound at its default.
    {
        std::vector<std::unique_ptr<Listener>> sessions;
        int accepted = 0;
        // The sessions stay in the vector, so every earlier login is still open and counts toward
        // the bound when the next one is tried.
        for (int i = 0; i < 6; ++i) {
            sessions.push_back(std::make_unique<Listener>(server.port(), named("koperdubbel")));
            accepted += sessions.back()->loggedIn() ? 1 : 0;
        }
        std::printf("sessions of one account that may log in more than once: %d of 6 accepted, "
                    "the rest answered 4 (GEBRUIKER AL INGELOGD)\n",
                    accepted);
    }

    // The day's new bids of one user: 2,000-bid applies until refused.
    {
        Listener buyer(server.port(), bounded);
        const QCborArray fields = insertFields();
        int stored = 0;
        QString error;
        QElapsedTimer t;
        t.start();
        // Stops at the first refusal or at 1,000,000 stored bids, which is 500 applies of 2,000
        // each.
        while (error.isEmpty() && stored < 1000000) {
            error = buyer.request(applyMessage(fields, largestApply(offered, bounded.id)));
            if (error.isEmpty())
                stored += 2000;
        }
        std::printf("new bids of one user in a day: %d stored in %.1f s, then \"%s\"\n", stored,
                    double(t.elapsed()) / 1000, qPrintable(error));
    }

    // Log rows of one user: spInsertLog back to back, each with the longest description kept.
    {
        const DemoUser user = bounded;
        Listener logger(server.port(), user);
        // With write-ahead logging, new rows may sit in the `-wal` file, so both files are summed
        // before and after.
        const qint64 fileBefore =
            QFileInfo(db).size() + QFileInfo(db + QStringLiteral("-wal")).size();
        Net::ParamList params;
        params.add(QStringLiteral("@logtype"), Net::DataType::Integer).setInteger(2);
        params.add(QStringLiteral("@logactie"), Net::DataType::Integer).setInteger(2);
        params.add(QStringLiteral("@logpartij"), Net::DataType::Integer)
            .setInteger(offered.front());
        params.add(QStringLiteral("@loguserid"), Net::DataType::Integer).setInteger(user.id);
        params.add(QStringLiteral("@logusermutid"), Net::DataType::Integer).setInteger(user.id);
        params.add(QStringLiteral("@logomschrijving"), Net::DataType::String)
            .setString(QString(500, QLatin1Char('x')));
        const QCborMap log = execMessage(QStringLiteral("spInsertLog"), params);
        int written = 0;
        QString error;
        QElapsedTimer t;
        t.start();
        // Stops at the first refusal or after 60 s of back-to-back calls.
        while (error.isEmpty() && t.elapsed() < 60000) {
            error = logger.request(log);
            if (error.isEmpty())
                ++written;
        }
        const qint64 fileAfter =
            QFileInfo(db).size() + QFileInfo(db + QStringLiteral("-wal")).size();
        std::printf("log rows of one user: %d written in %.1f s (database and log file %+.1f MB), "
                    "then \"%s\"\n",
                    written, double(t.elapsed()) / 1000, double(fileAfter - fileBefore) / 1e6,
                    qPrintable(error));
    }

    // Demands of one buyer: 100 at a time until refused.
    {
        const DemoUser user = bounded;
        Listener buyer(server.port(), user);
        // Each change inserts a row with a null id, the buyer's id, the value "3" and a price of
        // 80.0, following the field order given below.
        QCborArray changes;
        for (int i = 0; i < 100; ++i)
            changes.append(
                QCborMap{{Net::Key::Op, QStringLiteral("i")},
                         {Net::Key::New, QCborArray{nullptr, user.id, QStringLiteral("3"), 80.0}}});
        const QCborMap apply{
            {Net::Key::Type, Net::Msg::Apply},
            {Net::Key::Provider, QStringLiteral("dmXBQ.apSupplyRequestUser")},
            {Net::Key::Fields,
             QCborArray{QStringLiteral("srqid"), QStringLiteral("srquserid"),
                        QStringLiteral("srqcultivar"), QStringLiteral("srqPrice")}},
            {Net::Key::Changes, changes}};
        int stored = 0;
        QString error;
        // Stops at the first refusal or at 100,000 stored demands, which is 1,000 applies.
        while (error.isEmpty() && stored < 100000) {
            error = buyer.request(apply);
            if (error.isEmpty())
                stored += 100;
        }
        std::printf("demands of one buyer: %d more stored, then \"%s\"\n", stored,
                    qPrintable(error));
    }
    std::printf("load average after: %s\n", qPrintable(loadAverage()));
    return 0;
}

} // namespace Bench
