#pragma once

#include "providers/applyupdates.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>

namespace Server {
class AppServer;
}

namespace Providers {

// The provider broadcasts of the users' writes: each user's changed rows go to the listening
// sessions at most every IntervalMs, those of his writes since the last ones merged into one
// message per session and provider (a row changed several times goes once, as it stands last; no
// row is left out). The first rows after a quiet spell go at once. Whose rows a session receives
// is read from the links when the rows go out, so a link that ended stops the end buyer's rows at
// once, also to a session that sent nothing since. Lives on the server's thread.
class RowBroadcaster : public QObject
{
public:
    static constexpr int IntervalMs = 250;

    explicit RowBroadcaster(Server::AppServer &server);

    // The rows that one write of `writer` changed, per provider; the providers of one user go
    // out in the order they first came.
    using Changes = QList<std::pair<const ProviderDef *, QList<ChangedRow>>>;
    void add(qint64 writer, const Changes &changes);

private:
    struct Rows
    {
        const ProviderDef *provider = nullptr;
        QList<ChangedRow> rows;
        QHash<QByteArray, qsizetype> byKey; // where a row of that key is in `rows`
    };
    struct Writer
    {
        QList<Rows> pending;
        qint64 sentAt = -1; // m_clock's time of his last rows; -1: none yet
    };

    void merge(Rows &into, const QList<ChangedRow> &rows) const;
    void sendDue();
    void send(Writer &writer);
    void scheduleNext();

    Server::AppServer &m_server;
    QHash<qint64, Writer> m_writers;
    QElapsedTimer m_clock;
    QTimer m_timer;
};

} // namespace Providers
