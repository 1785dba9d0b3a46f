#pragma once

#include "platform/net/frame.h"

#include <QByteArrayView>
#include <QCborMap>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QQueue>
#include <QSet>
#include <QString>

#include <memory>

class QTcpSocket;

namespace Server {

class AppServer;

// What a request handler knows of its session: a copy taken when the request started, so that a
// worker thread never reads the live session.
struct SessionInfo
{
    qint64 number = 0;
    qint64 userId = 0;
    QString loginName;
    int userLevel = -1;
    int userKind = -1;
    // The user and the end buyers of his sub numbers: whose rows the session may see and change.
    QSet<qint64> users;
};

// One client connection. Lives on the server's thread; use it only from code that runs there
// (AppServer's functions, the after-answer steps of handlers, ServerHost::run).
class Session : public QObject
{
    Q_OBJECT

public:
    Session(QTcpSocket *socket, AppServer &server, qint64 number);
    ~Session() override;

    // A number of this connection for the server's log, unique for the process.
    qint64 number() const { return m_info.number; }
    QString peer() const;
    QString peerAddress() const;

    // The user of an accepted login; 0, empty and -1 before that.
    bool isLoggedIn() const { return m_info.userId != 0; }
    qint64 userId() const { return m_info.userId; }
    const QString &loginName() const { return m_info.loginName; }
    int userLevel() const { return m_info.userLevel; } // 0 to 4, as TBLUSERS holds it
    int userKind() const { return m_info.userKind; }   // 0 to 6
    const SessionInfo &info() const { return m_info; }

    // Sends an unsolicited message (no "id"). Ignored once the connection is closing; closes the
    // connection when the client leaves too much unread.
    void send(const QCborMap &message);
    void sendCbor(QByteArrayView cbor);
    void sendFrame(const QByteArray &frame);
    void sendCodedMessage(int code, const QString &text);
    void sendBroadcast(const QString &text);

    // Provider broadcasts: the providers this session registered on, each with its filter text.
    void setProviderFilter(const QString &provider, const QString &filter);
    void removeProvider(const QString &provider);
    const QHash<QString, QString> &providerFilters() const { return m_providerFilters; }

    // Closes the connection; the session is deleted later.
    void close();
    bool isClosing() const { return m_closing; }
    // Milliseconds since the client last sent a whole message or, while its output is full (and
    // nothing of it read), took some of its output.
    qint64 idleMs() const;
    // Milliseconds since a frame began that is still incomplete; -1 when none is.
    qint64 partialFrameMs() const;

private:
    friend class AppServer;
    void setUser(qint64 id, const QString &loginName, int level, int kind, QSet<qint64> users);
    void clearUser();
    void handleReadyRead();
    // Drops the connection at once, without sending what is still buffered.
    void abort();
    // Requests wait here while an earlier one of this session is being answered, so that a
    // session's answers come in the order of its requests.
    void enqueue(const QCborMap &message);
    void finishRequest();
    void startNext();
    // More unread output than the session may have before its next request starts.
    bool outputFull() const;
    static constexpr qint64 ReadChunkBytes = 256 * 1024;

    QTcpSocket *m_socket; // owned (child)
    AppServer &m_server;
    SessionInfo m_info;
    Net::FrameReader m_reader;
    QElapsedTimer m_lastActivity;
    QElapsedTimer m_lastTaken;    // output the client took while it was full
    QElapsedTimer m_partialFrame; // running while a frame is incomplete
    bool m_closing = false;
    bool m_busy = false;
    bool m_readPaused = false;
    QQueue<QCborMap> m_waiting;
    QHash<QString, QString> m_providerFilters;
};

} // namespace Server
