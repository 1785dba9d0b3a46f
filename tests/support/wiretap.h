#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QThread>

// Passes one client connection through to a server unchanged and records the coded messages that
// the client sends, with the time each arrived. It relays on a thread of its own, so a client
// call that waits for its answer without running the event loop still gets it; roundTrip() on the
// client's socket is therefore also the barrier for "the client sent nothing".
class WireTap
{
public:
    struct Coded
    {
        qint64 code;
        qint64 atMs; // since the tap started
    };

    explicit WireTap(quint16 serverPort);
    ~WireTap();
    WireTap(const WireTap &) = delete;
    WireTap &operator=(const WireTap &) = delete;

    // Where the client connects instead of the server.
    quint16 port() const { return m_port; }
    QList<Coded> coded() const;
    qsizetype count(qint64 code) const;

    // Drops the connection on both sides, as a network failure would.
    void cut();

private:
    class Relay;
    friend class Relay;
    void record(qint64 code);

    QThread m_thread;
    Relay *m_relay = nullptr; // lives on m_thread; deleted there by the destructor
    quint16 m_port = 0;
    QElapsedTimer m_clock;
    mutable QMutex m_mutex; // guards m_coded, written on the relay's thread
    QList<Coded> m_coded;
};
