// Bids written through apply while the bids table grows, against one appserver over loopback:
// the time per bid of 1,000-bid applies one after another, the largest apply a real client sends
// (the bids overview's "all definitive" with a bid on every open lot of the catalogue), and how
// long another user's single bid waits while the largest apply the server accepts runs.
// Goals: a 1,000-bid apply under 0.5 s at 50,000 lots, the same time per bid however many bids
// the table holds, the other user's bid within 1 s.
//
//   bench_writes [lots] [rounds]   (default 2000 lots, 10 rounds of 1,000 bids)
//   bench_writes --floods [lots]   many users' writes at once and the bounds (floods.h)
//
// APPSERVER=path runs that appserver instead of the one built beside the bench.

#include "../../tests/server/providers/datasetcapture.h"
#include "../concurrent/benchclient.h"
#include "bidwrites.h"
#include "floods.h"

#include "platform/net/clientsocket.h"
#include "platform/net/errors.h"
#include "platform/net/paramlist.h"
#include "support/eventwait.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>

namespace {

using namespace Bench;

struct Client
{
    explicit Client(quint16 port, const QString &user)
    {
        socket.setPort(port);
        socket.setApplication(QStringLiteral("xbqserver"), QStringLiteral("5.4"));
        socket.setUserName(user);
        socket.setPassword(user);
        bool answered = false;
        QObject::connect(&socket, &Net::ClientSocket::loginAnswer,
                         [&](bool, const Net::ParamList &) { answered = true; });
        socket.open();
        waitForEvents([&] { return answered; }, 30000);
        QObject::disconnect(&socket, &Net::ClientSocket::loginAnswer, nullptr, nullptr);
    }
    // The time of one apply in ms, or -1 with the server's text when it was refused.
    double apply(const QCborMap &message, QString *error = nullptr)
    {
        QElapsedTimer t;
        t.start();
        try {
            socket.request(message, 600000);
        } catch (const std::exception &e) {
            if (error)
                *error = QString::fromUtf8(e.what());
            return -1;
        }
        return t.nsecsElapsed() / 1e6;
    }
    Net::ClientSocket socket;
};

// The bids overview's "all definitive": every unsent bid of the user, old row and new row with
// every field of the overview, the sent flag set.
QCborMap allDefinitive(Client &client, qint64 user)
{
    Net::ParamList params;
    params.add(QStringLiteral("userid"), Net::DataType::Integer).setInteger(user);
    CapturedDataset bids;
    Net::readDataset(client.socket.requestRaw({{Net::Key::Type, Net::Msg::Open},
                                               {Net::Key::Provider, BidsProvider},
                                               {Net::Key::Params, params.toCbor()}},
                                              600000),
                     bids);
    QCborArray fields;
    for (const Net::FieldDef &f : bids.fields)
        fields.append(QCborArray{f.name, Net::dataTypeName(f.type), qint64(f.size), f.key});
    const int sent = bids.column(QStringLiteral("bidsendtoxbq"));
    QCborArray changes;
    for (const QCborArray &row : std::as_const(bids.rows)) {
        if (row.at(sent).toBool())
            continue;
        QCborArray now = row;
        now[sent] = true;
        changes.append(QCborMap{
            {Net::Key::Op, QStringLiteral("u")}, {Net::Key::Old, row}, {Net::Key::New, now}});
    }
    return applyMessage(fields, changes);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.value(0) == QLatin1String("--floods"))
        return runFloods(args.value(1, QStringLiteral("2000")).toInt());
    const int lots = args.value(0, QStringLiteral("2000")).toInt();
    const int rounds = args.value(1, QStringLiteral("10")).toInt();
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("server.db"));
    std::printf("load average before: %s\n", qPrintable(loadAverage()));
    BenchDemo demo;
    if (!fillDemo(db, lots, &demo))
        return 1;
    const std::vector<qint64> &offered = demo.offered;
    const std::vector<DemoUser> &users = demo.users;
    const auto commissionair = std::find_if(users.begin(), users.end(), [](const DemoUser &u) {
        return u.login == QLatin1String("commissionair");
    });
    if (commissionair == users.end())
        return 1;
    // These bids measure the writer, not the day's bound on one user's new bids.
    AppServerProcess::Options options = serverOptions(db, lots);
    options.extraArguments << QStringLiteral("--bids-per-day") << QStringLiteral("100000000");
    const AppServerProcess server(options);
    if (!started(server))
        return 1;
    Client koper(server.port(), QStringLiteral("koper"));
    const QCborArray fields = insertFields();

    // A full catalogue of bids, then the overview's "all definitive" of them.
    QString error;
    for (size_t from = 0; from < offered.size(); from += 1000) {
        const std::vector<qint64> part(offered.begin() + qsizetype(from),
                                       offered.begin() +
                                           qsizetype(std::min(from + 1000, offered.size())));
        if (koper.apply(applyMessage(fields, insertsOn(part, KoperId)), &error) < 0) {
            std::printf("a bid on every lot refused: %s\n", qPrintable(error));
            return 1;
        }
    }
    const QCborMap definitive = allDefinitive(koper, KoperId);
    const qsizetype rows = definitive.value(Net::Key::Changes).toArray().size();
    const double definitiveMs = koper.apply(definitive, &error);
    std::printf("all definitive with a bid on each of the %zu open lots of %d: %lld rows, %lld "
                "bytes: %s\n",
                offered.size(), lots, qint64(rows), qint64(QCborValue(definitive).toCbor().size()),
                definitiveMs < 0
                    ? qPrintable(QStringLiteral("refused: ") + error)
                    : qPrintable(QStringLiteral("%1 ms").arg(definitiveMs, 0, 'f', 0)));

    // 1,000-bid applies while the table grows.
    std::vector<qint64> thousand(
        offered.begin(), offered.begin() + qsizetype(std::min<size_t>(1000, offered.size())));
    while (thousand.size() < 1000)
        thousand.push_back(offered.at(thousand.size() % offered.size()));
    for (int r = 1; r <= rounds; ++r) {
        const double ms = koper.apply(applyMessage(fields, insertsOn(thousand, KoperId)), &error);
        if (ms < 0) {
            std::printf("round %d refused: %s\n", r, qPrintable(error));
            return 1;
        }
        if (rounds <= 10 || r == 1 || r == rounds || r % 5 == 0)
            std::printf("1,000-bid apply %2d (%6lld bids stored): %.0f ms, %.3f ms a bid\n", r,
                        qint64(offered.size() + qsizetype(r) * 1000), ms, ms / 1000);
    }

    // Another user's single bid while the largest accepted apply runs.
    std::vector<qint64> largest;
    while (largest.size() < 2000)
        largest.push_back(offered.at(largest.size() % offered.size()));
    Connection big(server.port());
    big.send(loginMessage());
    Connection other(server.port());
    other.send(loginMessage(*commissionair));
    waitForEvents([&] { return big.frames() >= 1 && other.frames() >= 1; }, 30000);
    QElapsedTimer clock;
    clock.start();
    big.startClock(&clock);
    other.startClock(&clock);
    big.send(applyMessage(fields, insertsOn(largest, KoperId), 1));
    big.socket().flush();
    waitForEvents([] { return false; }, 50);
    const qint64 sentAt = clock.nsecsElapsed() / 1000;
    other.send(applyMessage(fields, insertsOn({offered.front()}, commissionair->id), 1));
    other.socket().flush();
    waitForEvents([&] { return big.frames() >= 2 && other.frames() >= 2; }, 600000);
    std::printf(
        "largest accepted apply (%zu bids): %.0f ms%s; another user's bid sent 50 ms "
        "into it waited %.0f ms (goal < 1000 ms)%s\n",
        largest.size(), big.lastFrameAt() / 1000.0,
        qPrintable(big.lastError().isEmpty() ? QString() : " refused: " + big.lastError()),
        (other.lastFrameAt() - sentAt) / 1000.0,
        qPrintable(other.lastError().isEmpty() ? QString() : " refused: " + other.lastError()));

    QCborArray tooMany = insertsOn(largest, KoperId);
    tooMany.append(tooMany.at(0));
    koper.apply(applyMessage(fields, tooMany), &error);
    std::printf("an apply of %lld bids: %s\n", qint64(tooMany.size()), qPrintable(error));
    std::printf("load average after: %s\n", qPrintable(loadAverage()));
    return 0;
}
