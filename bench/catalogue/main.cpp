// Opens the catalogue (tblSupplyFilteredKoper with the lot query) of an appserver holding 50,000
// lots over loopback and reports, in one run: the client's open time, the server's own time to
// run the lot query and encode (and compress) the answer, the client's memory per lot, and the
// full refresh that every bid broadcast causes. The first open of the process (a fresh heap in
// the client, a fresh session on the server) is set against the floors measured in the same run:
// the SQLite scan of the lot query alone, plain deflate and inflate of the answer, and the
// transfer of its compressed bytes over loopback.
// Goals: open within 3x the server's own time; the first open within 1.5x the sum of the floors;
// at most 1.5 KB per lot in the client; every interaction with the catalogue window (open,
// filter, group, sort, expand all, F5 to a lot) under 100 ms in the slowest run.
// Then bids placed from the catalogue, each timed from F1 to the catalogue showing its mark
// (bid.h): under 0.3 s at 2,000 lots, under 1.5 s above, in the slowest run.
//
//   bench_catalogue [lots] [--bid]   (default 50000; the server is started with --demo --lots N;
//                                     --bid: only the bids)

#include "bid.h"
#include "window.h"

#include "data/unBids.h"
#include "data/unSession.h"
#include "data/unUser.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/net/clientsocket.h"
#include "platform/net/frame.h"
#include "platform/net/messagewriter.h"
#include "platform/sys/appfolder.h"
#include "platform/sys/memorypasswordstore.h"

#include "db/sqlfunctions.h"
#include "providers/clientsql.h"
#include "providers/datasetwriter.h"
#include "providers/providers.h"

#include "support/appserverprocess.h"
#include "support/eventwait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <malloc.h>
#include <sqlite3.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int Runs = 3;
constexpr int BidRuns = 6;
constexpr int LoginUserId = 1; // "koper"

qint64 heapInUse()
{
    malloc_trim(0);
    return qint64(mallinfo2().uordblks);
}

qint64 residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLongLong() * 4096 : 0;
}

double medianMs(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The floors of an open, each the best of a few runs on the answer's bytes.
struct Floors
{
    double scanMs = 0;     // the lot query stepped through, every value read, nothing encoded
    double deflateMs = 0;  // compress2 of the answer's CBOR into a ready buffer
    double transferMs = 0; // its compressed bytes through a loopback connection
    double inflateMs = 0;  // uncompress into a ready buffer
    double sum() const { return scanMs + deflateMs + transferMs + inflateMs; }
};

template<typename F>
double bestOf(F &&f)
{
    double best = 1e300;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

double transferMs(const QByteArray &bytes)
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    QTcpSocket sender;
    sender.connectToHost(QHostAddress::LocalHost, server.serverPort());
    sender.waitForConnected(5000);
    server.waitForNewConnection(5000);
    std::unique_ptr<QTcpSocket> receiver(server.nextPendingConnection());
    QByteArray in(bytes.size(), Qt::Uninitialized);
    return bestOf([&] {
        sender.write(bytes);
        qsizetype got = 0;
        while (got < bytes.size()) {
            sender.waitForBytesWritten(0);
            if (receiver->bytesAvailable() == 0)
                receiver->waitForReadyRead(100);
            got += qsizetype(receiver->read(in.data() + got, in.size() - got));
        }
    });
}

Floors floorsOf(const QString &dbFile, const QByteArray &cbor)
{
    Floors f;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(dbFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        ServerDb::registerFunctions(db);
        const Providers::ClientSchema schema(db);
        f.scanMs = bestOf([&] {
            Server::Statement stmt = Providers::prepareClientSql(
                db, schema, TdmXBQClient::SupplyQuery(LoginUserId), QSet<qint64>{LoginUserId});
            sqlite3_stmt *st = stmt.handle();
            const int columns = sqlite3_column_count(st);
            qint64 sink = 0;
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int c = 0; c < columns; ++c)
                    sink += sqlite3_value_type(sqlite3_column_value(st, c));
            }
            Q_UNUSED(sink);
        });
    }
    sqlite3_close(db);
    QByteArray packed(qsizetype(compressBound(uLong(cbor.size()))), Qt::Uninitialized);
    uLongf packedSize = 0;
    f.deflateMs = bestOf([&] {
        packedSize = uLongf(packed.size());
        compress2(reinterpret_cast<Bytef *>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef *>(cbor.constData()), uLong(cbor.size()),
                  Net::CompressionLevel);
    });
    packed.truncate(qsizetype(packedSize));
    f.transferMs = transferMs(packed);
    QByteArray out(cbor.size(), Qt::Uninitialized);
    f.inflateMs = bestOf([&] {
        uLongf size = uLongf(out.size());
        uncompress(reinterpret_cast<Bytef *>(out.data()), &size,
                   reinterpret_cast<const Bytef *>(packed.constData()), uLong(packed.size()));
    });
    return f;
}

// What the server does for the open: the lot query, the dataset written as CBOR, deflated.
double serverMs(const QString &dbFile, qint64 *rows, qint64 *bytes, QByteArray *cbor)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(dbFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        return -1;
    ServerDb::registerFunctions(db);
    const Providers::ProviderDef *provider =
        Providers::findProvider(u"dmXBQ.apSupplyFilteredKoper");
    const Providers::ClientSchema schema(db);
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer t;
        t.start();
        Server::Statement stmt = Providers::prepareClientSql(
            db, schema, TdmXBQClient::SupplyQuery(LoginUserId), QSet<qint64>{LoginUserId});
        Net::MessageWriter out(u"answer", 1);
        *rows = Providers::writeDataset(out, stmt.handle(), provider ? provider->fields : nullptr);
        *cbor = out.finish();
        const QByteArray frame = Net::encodeFrame(*cbor);
        *bytes = frame.size();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    sqlite3_close(db);
    return medianMs(times);
}

// The lot dataset opened and refreshed, set against the server's time and the floors.
void benchLotDataset(Db::ClientDataSet &lotsDs, const QString &dbFile)
{
    std::vector<double> opens;
    qint64 heapPerLot = 0;
    qint64 rssPerLot = 0;
    int rows = 0;
    for (int run = 0; run < Runs; ++run) {
        lotsDs.close();
        const qint64 heapBefore = heapInUse();
        const qint64 rssBefore = residentBytes();
        QElapsedTimer t;
        t.start();
        lotsDs.open();
        opens.push_back(t.nsecsElapsed() / 1e6);
        rows = lotsDs.recordCount();
        if (rows > 0) {
            heapPerLot = (heapInUse() - heapBefore) / rows;
            rssPerLot = (residentBytes() - rssBefore) / rows;
        }
    }
    std::vector<double> refreshes;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer t;
        t.start();
        lotsDs.refresh();
        refreshes.push_back(t.nsecsElapsed() / 1e6);
    }

    qint64 serverRows = 0;
    qint64 frameBytes = 0;
    QByteArray cbor;
    const double serverTime = serverMs(dbFile, &serverRows, &frameBytes, &cbor);
    const Floors floors = floorsOf(dbFile, cbor);
    const double open = medianMs(opens);
    std::printf("lots in the answer:            %d (server query: %lld)\n", rows, serverRows);
    std::printf("answer frame:                  %.1f MB compressed\n", frameBytes / 1048576.0);
    std::printf("server query + encode + zlib:  %8.1f ms\n", serverTime);
    std::printf("client open (over loopback):   %8.1f ms  = %.2fx the server's time (goal <= 3x)\n",
                open, open / serverTime);
    std::printf("first open of the process:     %8.1f ms  = %.2fx the floors %.1f ms (scan %.1f, "
                "deflate %.1f, loopback %.1f, inflate %.1f; goal <= 1.5x)\n",
                opens.front(), opens.front() / floors.sum(), floors.sum(), floors.scanMs,
                floors.deflateMs, floors.transferMs, floors.inflateMs);
    std::printf("later opens:                   %8.1f ms, %8.1f ms\n", opens[1], opens[2]);
    std::printf("client refresh of all lots:    %8.1f ms  (after every bid broadcast)\n",
                medianMs(refreshes));
    std::printf("client memory per lot:         %8lld bytes of heap in use, %lld bytes resident "
                "(goal <= 1536)\n",
                heapPerLot, rssPerLot);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lots = argc > 1 ? QByteArray(argv[1]).toInt() : 50000;
    const bool bidsOnly = argc > 2 && QByteArray(argv[2]) == "--bid";
    QTemporaryDir dir;
    Sys::setApplicationFolder(dir.path());
    const QString dbFile = dir.filePath(QStringLiteral("server.db"));

    std::printf("starting appserver with %d lots...\n", lots);
    AppServerProcess server(
        {.databaseFile = dbFile, .demo = true, .lots = lots, .startTimeoutMs = 600000});
    if (server.port() == 0) {
        std::fprintf(stderr, "%s\n", qPrintable(server.startError()));
        return 1;
    }
    const quint16 port = server.port();

    TdmXBQClient module(std::make_unique<Sys::MemoryPasswordStore>());
    module.SetClientMode(1);
    bool answered = false;
    bool verified = false;
    module.SetOnLoginResult([&](QObject *, bool ok, const Net::ParamList &, int, int) {
        answered = true;
        verified = ok;
    });
    Net::ClientSocket &socket = module.AstaClientSocket1();
    socket.setHost(QStringLiteral("127.0.0.1"));
    socket.setPort(port);
    socket.setUserName(QStringLiteral("koper"));
    socket.setPassword(QStringLiteral("koper"));
    socket.open();
    waitForEvents([&] { return answered; }, 15000);
    if (!verified) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }

    Db::ClientDataSet &lotsDs = module.tblSupplyFilteredKoper();
    lotsDs.setProviderFilter(QStringLiteral("splselldate>=") +
                             Rtl::formatDate(module.CatalogDate()));
    lotsDs.setSqlText(TdmXBQClient::SupplyQuery(LoginUserId));
    module.SetSupplyLoginUserID(LoginUserId);

    if (bidsOnly)
        lotsDs.open();
    else
        benchLotDataset(lotsDs, dbFile);

    // The window as the buyer opens it: over the lots of the active catalogue.
    dmXBQClient = &module;
    TdmBids bids(module);
    dmBids = &bids;
    auto user = std::make_unique<TUser>();
    user->SetUserID(LoginUserId);
    user->SetLoginUserID(LoginUserId);
    user->SetUserLevel(1);
    module.Session().SetLoggedInUser(std::move(user));
    const bool met = bidsOnly || benchCatalogueWindow(Runs);
    const bool bidMet = benchBidFromCatalogue(BidRuns, lots <= 2000 ? 300 : 1500);
    dmBids = nullptr;
    dmXBQClient = nullptr;

    socket.close();
    return met && bidMet ? 0 : 2;
}
