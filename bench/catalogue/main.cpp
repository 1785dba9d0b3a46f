// Opens the catalogue (tblSupplyFilteredKoper with the lot query) of an appserver holding 50,000
// lots over loopback and reports, in one run: the client's open time, the server's own time to
// run the lot query and encode (and compress) the answer, the client's memory per lot, and the
// full refresh that every bid broadcast causes.
// Goals: open within 3x the server's own time; at most 1.5 KB per lot in the client.
//
//   bench_catalogue [lots]     (default 50000; the server is started with --demo --lots N)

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

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int Runs = 3;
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

// What the server does for the open: the lot query, the dataset written as CBOR, deflated.
double serverMs(const QString &dbFile, qint64 *rows, qint64 *bytes)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(dbFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        return -1;
    ServerDb::registerFunctions(db);
    const Providers::ProviderDef *provider =
        Providers::findProvider(u"dmXBQ.apSupplyFilteredKoper");
    std::vector<double> times;
    auto clientSql = std::make_unique<Providers::ClientSql>(db, QSet<qint64>{LoginUserId});
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer t;
        t.start();
        Server::Statement stmt = clientSql->prepare(TdmXBQClient::SupplyQuery(LoginUserId), 0);
        Net::MessageWriter out(u"answer", 1);
        *rows = Providers::writeDataset(out, stmt.handle(), provider ? provider->fields : nullptr);
        const QByteArray frame = Net::encodeFrame(out.finish());
        *bytes = frame.size();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    clientSql.reset();
    sqlite3_close(db);
    return medianMs(times);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lots = argc > 1 ? QByteArray(argv[1]).toInt() : 50000;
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
    QElapsedTimer wait;
    wait.start();
    while (!answered && wait.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!verified) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }

    Db::ClientDataSet &lotsDs = module.tblSupplyFilteredKoper();
    lotsDs.setProviderFilter(QStringLiteral("splselldate>=") +
                             Rtl::formatDate(module.CatalogDate()));
    lotsDs.setSqlText(TdmXBQClient::SupplyQuery(LoginUserId));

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
    const double serverTime = serverMs(dbFile, &serverRows, &frameBytes);
    const double open = medianMs(opens);
    std::printf("lots in the answer:            %d (server query: %lld)\n", rows, serverRows);
    std::printf("answer frame:                  %.1f MB compressed\n", frameBytes / 1048576.0);
    std::printf("server query + encode + zlib:  %8.1f ms\n", serverTime);
    std::printf("client open (over loopback):   %8.1f ms  = %.2fx the server's time (goal <= 3x)\n",
                open, open / serverTime);
    std::printf("client refresh of all lots:    %8.1f ms  (after every bid broadcast)\n",
                medianMs(refreshes));
    std::printf("client memory per lot:         %8lld bytes of heap in use, %lld bytes resident "
                "(goal <= 1536)\n",
                heapPerLot, rssPerLot);

    socket.close();
    return 0;
}
