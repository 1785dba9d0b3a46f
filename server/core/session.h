#pragma once

#include "platform/net/frame.h"

#include <QByteArrayView>
#include <QCborMap>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

class QTcpSocket;

namespace Server {

class AppServer;

// One client connection. Lives on the server's thread; use it only from handlers and from code
// that runs on that thread (AppServer's functions, ServerHost::run).
class Session : public QObject
{
    Q_OBJECT

public:
    Session(QTcpSocket *socket, AppServer &server, qint64 number);
    ~Session() override;

    // A number of this connection for the server's log, unique for the process.
    qint64 number() const { return m_number; }
    QString peer() const;

    // The user of an accepted login; 0, empty and -1 before that.
    bool isLoggedIn() const { return m_userId != 0; }
    qint64 userId() const { return m_userId; }
    const QString &loginName() const { return m_loginName; }
    int userLevel() const { return m_userLevel; } // 0 to 4, as TBLUSERS holds it
    int userKind() const { return m_userKind; }   // 0 to 6

    // Sends an unsolicited message (no "id"). Ignored once the connection is closing.
    void send(const QCborMap &message);
    void sendCbor(QByteArrayView cbor);
    void sendCodedMessage(int code, const QString &text);
    void sendBroadcast(const QString &text);

    // Provider broadcasts: the providers this session registered on, each with its filter text.
    void setProviderFilter(const QString &provider, const QString &filter);
    void removeProvider(const QString &provider);
    const QHash<QString, QString> &providerFilters() const { return m_providerFilters; }

    // Free per-session data for request handlers, keyed by a name of the handler's choosing.
    QVariantHash &values() { return m_values; }

    // Closes the connection; the session is deleted later.
    void close();
    bool isClosing() const { return m_closing; }
    // Milliseconds since the client last sent anything.
    qint64 idleMs() const { return m_lastActivity.elapsed(); }

private:
    friend class AppServer;
    void setUser(qint64 id, const QString &loginName, int level, int kind);
    void handleReadyRead();
    // Drops the connection at once, without sending what is still buffered.
    void abort();
    void sendFrame(const QByteArray &frame);

    QTcpSocket *m_socket; // owned (child)
    AppServer &m_server;
    qint64 m_number;
    Net::FrameReader m_reader;
    QElapsedTimer m_lastActivity;
    qint64 m_userId = 0;
    QString m_loginName;
    int m_userLevel = -1;
    int m_userKind = -1;
    bool m_closing = false;
    QHash<QString, QString> m_providerFilters;
    QVariantHash m_values;
};

} // namespace Server
