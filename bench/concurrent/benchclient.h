#pragma once

// What the benches that drive appserver over raw connections share: demo users who may log in
// more than once, a connection that counts whole answers as they come, the requests they send,
// and the server's memory and the machine's load from /proc.

#include "data/unclientdatamodule.h"
#include "platform/net/frame.h"
#include "platform/net/messages.h"
#include "support/appserverprocess.h"

#include <QCborMap>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QtEndian>

#include <sqlite3.h>
#include <zlib.h>

#include "support/loadaverage.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace Bench {

inline constexpr int KoperId = 1;

// A process's memory figure from /proc/PID/status, in KiB: "VmHWM" the peak resident memory,
// "VmRSS" the resident memory now.
inline qint64 statusKb(qint64 pid, const char *field)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

inline qint64 peakResidentKb(qint64 pid)
{
    return statusKb(pid, "VmHWM");
}

inline qint64 residentKb(qint64 pid)
{
    return statusKb(pid, "VmRSS");
}

// The server under test; APPSERVER may name another build of it (an optimised one) than this
// bench's.
inline AppServerProcess::Options serverOptions(const QString &db, int lots)
{
    return {.databaseFile = db,
            .demo = true,
            .lots = lots,
            .extraArguments = {QStringLiteral("--frame-ms"), QStringLiteral("1000"),
                               QStringLiteral("--login-timeout-ms"), QStringLiteral("3000")},
            .startTimeoutMs = 900000,
            .echoLog = false,
            .program = qEnvironmentVariable("APPSERVER")};
}

inline bool started(const AppServerProcess &server)
{
    if (server.port() != 0)
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(server.startError()));
    return false;
}

// A demo user who can log in; the demo's password is the login name.
struct DemoUser
{
    qint64 id;
    QString login;
};

// Lets every demo user log in more than once, and gives the users who can log in. The clients
// take them in turn: the server lets a few password checks per name run at once, so many clients
// of one name would be told to come back later rather than measured.
inline std::vector<DemoUser> allowMultiLogin(const QString &db)
{
    std::vector<DemoUser> users;
    sqlite3 *handle = nullptr;
    if (sqlite3_open(db.toUtf8().constData(), &handle) == SQLITE_OK) {
        // The benches measure the writes, not the day limits that would stop them.
        sqlite3_exec(handle, "UPDATE TBLUSERS SET usrmultilogin = 1, usrdaylimit = NULL", nullptr,
                     nullptr, nullptr);
        sqlite3_exec(handle, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(handle,
                           "SELECT usrid, usrloginname FROM TBLUSERS WHERE usrstatus = 0 AND "
                           "usractive = 1 AND usrVervallen = 0 ORDER BY usrid",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            users.push_back(
                {sqlite3_column_int64(st, 0),
                 QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)))});
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(handle);
    if (users.empty())
        users.push_back({KoperId, QStringLiteral("koper")});
    return users;
}

// Whether a frame's payload is a part of an answer (docs/protocol.md): only the first bytes are
// inflated, so that telling costs the bench next to nothing.
inline bool isPart(const char *payload, quint32 length)
{
    static const QByteArray partHead = QByteArray::fromHex("bf617464") + "part";
    char head[16];
    z_stream zs{};
    inflateInit(&zs);
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(payload));
    zs.avail_in = length;
    zs.next_out = reinterpret_cast<Bytef *>(head);
    zs.avail_out = sizeof head;
    inflate(&zs, Z_SYNC_FLUSH);
    const qsizetype got = qsizetype(sizeof head - zs.avail_out);
    inflateEnd(&zs);
    return QByteArrayView(head, got).startsWith(partHead);
}

// One raw connection: sends frames, collects whole messages (the parts of an answer count as
// one with its last message) as they arrive and when.
class Connection
{
public:
    explicit Connection(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_socket.waitForConnected(5000);
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { read(); });
    }
    void send(const QCborMap &message) { m_socket.write(Net::encodeFrame(message)); }
    int frames() const { return m_frames; }
    qint64 lastFrameAt() const { return m_lastFrameAt; }
    // The compressed size of the last whole message and of its parts: an error answer is small.
    qint64 lastAnswerBytes() const { return m_lastAnswerBytes; }
    // The error text of the last whole message; empty when it is none.
    QString lastError() const
    {
        if (m_lastPayload.isEmpty())
            return {};
        return Net::decodeMessage(Net::inflateBytes(m_lastPayload))
            .value(Net::Key::Error)
            .toString();
    }
    // The last whole message if it was small (a login answer, an error); empty otherwise.
    QCborMap lastMessage() const
    {
        return m_lastPayload.isEmpty() ? QCborMap()
                                       : Net::decodeMessage(Net::inflateBytes(m_lastPayload));
    }
    void startClock(const QElapsedTimer *clock) { m_clock = clock; }
    QTcpSocket &socket() { return m_socket; }

private:
    void read()
    {
        m_buffer += m_socket.readAll();
        while (m_buffer.size() >= 4) {
            const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
            if (m_buffer.size() < 4 + qsizetype(length))
                break;
            const bool part = isPart(m_buffer.constData() + 4, length);
            if (!part)
                m_lastPayload = length < 4096 ? m_buffer.mid(4, length) : QByteArray();
            m_buffer.remove(0, 4 + qsizetype(length));
            m_answerBytes += length;
            if (part)
                continue;
            m_lastAnswerBytes = std::exchange(m_answerBytes, 0);
            ++m_frames;
            if (m_clock)
                m_lastFrameAt = m_clock->nsecsElapsed() / 1000;
        }
    }

    QTcpSocket m_socket;
    QByteArray m_buffer;
    int m_frames = 0;
    qint64 m_lastFrameAt = 0; // microseconds on the shared clock
    qint64 m_answerBytes = 0;
    qint64 m_lastAnswerBytes = 0;
    QByteArray m_lastPayload; // of a small last message
    const QElapsedTimer *m_clock = nullptr;
};

inline QCborMap loginMessage(const DemoUser &user = {KoperId, QStringLiteral("koper")})
{
    return {{Net::Key::Type, Net::Msg::Login},
            {Net::Key::User, user.login},
            {Net::Key::Password, user.login}};
}

// The client's lot query, as `user` sends it.
inline QCborMap catalogueRequest(qint64 id, qint64 user = KoperId)
{
    QCborMap m;
    m.insert(Net::Key::Type, Net::Msg::Open);
    m.insert(Net::Key::Id, id);
    m.insert(Net::Key::Provider, QLatin1String("dmXBQ.apSupplyFilteredKoper"));
    m.insert(Net::Key::Sql, TdmXBQClient::SupplyQuery(user));
    return m;
}

inline QCborMap sqlRequest(qint64 id, const QString &sql)
{
    return {{Net::Key::Type, Net::Msg::Sql}, {Net::Key::Id, id}, {Net::Key::Sql, sql}};
}

// The heaviest statement the server's grammar of client SQL accepts: every lot with the remark,
// the most comparisons allowed on columns without an index, sorted on one.
inline QString heaviestClientSql(qint64 user)
{
    QString sql = QStringLiteral("select *, dbo.fnGetHandHeldRemark(%1, vwSUPPLY.splid) "
                                 "HandHeldRemark from vwSUPPLY with (nolock) where splremark <> "
                                 "'x'")
                      .arg(user);
    for (int i = 1; i < 32; ++i)
        sql += QStringLiteral(" or (splremark <> 'x%1' and not spltotalamount = %1)").arg(i);
    return sql + QStringLiteral(" order by splremark desc, splcultivar");
}

} // namespace Bench
