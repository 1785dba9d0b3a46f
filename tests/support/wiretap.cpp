/*
 * Relays one client's TCP connection to a server on localhost and logs the coded messages in the
 * client's frames. WireTap owns a thread on which its Relay object lives. The constructor, the
 * destructor and cut() reach the relay through blocking queued calls, so each runs on that thread
 * and returns once it has finished. The relay forwards bytes both ways and feeds client bytes to a
 * frame reader. It calls back into WireTap::record, which appends under the mutex that coded() and
 * count() also take.
 */
#include "support/wiretap.h"

#include "platform/net/frame.h"

#include <QCborMap>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>

class WireTap::Relay : public QObject
{
public:
    explicit Relay(WireTap &tap)
        : m_tap(tap)
    {}

    quint16 listen(quint16 serverPort)
    {
        m_serverPort = serverPort;
        m_listener = new QTcpServer(this);
        connect(m_listener, &QTcpServer::newConnection, this, &Relay::accept);
        // Port 0 lets the system choose a free port. A failed listen returns 0, which port() then
        // reports.
        return m_listener->listen(QHostAddress::LocalHost, 0) ? m_listener->serverPort() : 0;
    }

    void cut()
    {
        if (m_client)
            m_client->abort();
        if (m_upstream)
            m_upstream->abort();
    }

private:
    void accept()
    {
        m_client = m_listener->nextPendingConnection();
        m_upstream = new QTcpSocket(this);
        m_upstream->connectToHost(QHostAddress::LocalHost, m_serverPort);
        // This wait blocks the relay thread, not the test's, for up to five seconds.
        if (!m_upstream->waitForConnected(5000))
            ADD_FAILURE() << "the tap cannot reach the server";
        connect(m_client, &QTcpSocket::readyRead, this, [this] {
            const QByteArray bytes = m_client->readAll();
            // Recording before forwarding stamps each message when it reaches the tap, before the
            // server sees it.
            record(bytes);
            m_upstream->write(bytes);
        });
        connect(m_upstream, &QTcpSocket::readyRead, this,
                [this] { m_client->write(m_upstream->readAll()); });
        connect(m_upstream, &QTcpSocket::disconnected, m_client, &QTcpSocket::disconnectFromHost);
        connect(m_client, &QTcpSocket::disconnected, m_upstream, &QTcpSocket::disconnectFromHost);
    }

    void record(const QByteArray &bytes)
    {
        try {
            m_reader.append(bytes);
            // Each complete payload that the reader yields from the bytes so far is inflated and
            // decoded.
            while (const auto payload = m_reader.next()) {
                const QCborMap message = Net::decodeMessage(Net::inflateBytes(*payload));
                if (message.value(QLatin1String("t")).toString() == QLatin1String("coded"))
                    m_tap.record(message.value(QLatin1String("code")).toInteger());
            }
        } catch (const std::exception &) {
            // Undecodable input fails the test but still stops recording for the rest of this
            // chunk.
            ADD_FAILURE() << "the client sent bytes that are no frame";
        }
    }

    WireTap &m_tap;
    quint16 m_serverPort = 0;
    QTcpServer *m_listener = nullptr; // child
    QTcpSocket *m_client = nullptr;   // child of m_listener
    QTcpSocket *m_upstream = nullptr; // child
    Net::FrameReader m_reader;
};

WireTap::WireTap(quint16 serverPort)
{
    // Starting the clock first makes atMs count from construction.
    m_clock.start();
    m_thread.start();
    m_relay = new Relay(*this);
    m_relay->moveToThread(&m_thread);
    // Blocking makes the constructor wait until listen has run on the relay thread, so port() is
    // set once it returns.
    QMetaObject::invokeMethod(
        m_relay, [this, serverPort] { m_port = m_relay->listen(serverPort); },
        Qt::BlockingQueuedConnection);
}

WireTap::~WireTap()
{
    // The relay and its child sockets are deleted on their own thread, before the thread's loop
    // stops.
    QMetaObject::invokeMethod(
        m_relay, [this] { delete m_relay; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QList<WireTap::Coded> WireTap::coded() const
{
    const QMutexLocker lock(&m_mutex);
    return m_coded;
}

qsizetype WireTap::count(qint64 code) const
{
    const QMutexLocker lock(&m_mutex);
    return std::count_if(m_coded.begin(), m_coded.end(),
                         [code](const Coded &c) { return c.code == code; });
}

void WireTap::cut()
{
    QMetaObject::invokeMethod(
        m_relay, [this] { m_relay->cut(); }, Qt::BlockingQueuedConnection);
}

// Runs on the relay thread, while coded() and count() read on the test's thread, hence the lock.
void WireTap::record(qint64 code)
{
    const QMutexLocker lock(&m_mutex);
    m_coded.append({code, m_clock.elapsed()});
}
