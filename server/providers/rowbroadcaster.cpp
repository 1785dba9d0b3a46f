#include "providers/rowbroadcaster.h"

#include "providers/blocktotals.h"
#include "providers/broadcasts.h"

#include "core/appserver.h"
#include "core/database.h"
#include "core/links.h"
#include "core/session.h"

#include <QCborArray>

#include <algorithm>
#include <limits>

namespace Providers {

namespace {

// What identifies a row among the changes of its provider: its key or, for the block totals, its
// block; empty when it has neither (such a row is never merged).
QByteArray mergeKey(const ProviderDef &provider, const ProviderRow &row)
{
    QCborArray key;
    for (qsizetype i = 0; i < row.fields.size() && i < row.values.size(); ++i) {
        const QString &name = row.fields.at(i).name;
        const bool part = provider.keyColumn.isEmpty()
                              ? isBlockKeyColumn(name)
                              : name.compare(provider.keyColumn, Qt::CaseInsensitive) == 0;
        if (part)
            key.append(row.values.at(i));
    }
    return key.isEmpty() ? QByteArray() : key.toCborValue().toCbor();
}

// A row changed again: an inserted row stays an insert with its last values, a deleted one a
// deletion.
char mergedOp(char earlier, char later)
{
    if (later == 'd')
        return 'd';
    if (earlier == 'i')
        return 'i';
    return later;
}

} // namespace

RowBroadcaster::RowBroadcaster(Server::AppServer &server)
    : QObject(&server)
    , m_server(server)
{
    m_clock.start();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &RowBroadcaster::sendDue);
}

void RowBroadcaster::add(qint64 writer, const Changes &changes)
{
    Writer &w = m_writers[writer];
    for (const auto &[provider, rows] : changes) {
        if (!provider || rows.isEmpty())
            continue;
        auto it = std::find_if(w.pending.begin(), w.pending.end(),
                               [&](const Rows &r) { return r.provider == provider; });
        if (it == w.pending.end()) {
            w.pending.append(Rows{provider, {}, {}});
            it = w.pending.end() - 1;
        }
        merge(*it, rows);
    }
    if (w.pending.isEmpty())
        return;
    if (w.sentAt < 0 || m_clock.elapsed() - w.sentAt >= IntervalMs)
        send(w);
    else
        scheduleNext();
}

void RowBroadcaster::merge(Rows &into, const QList<ChangedRow> &rows) const
{
    for (const ChangedRow &row : rows) {
        const QByteArray key = mergeKey(*into.provider, row.row);
        const auto at = key.isEmpty() ? into.byKey.cend() : into.byKey.constFind(key);
        if (at == into.byKey.cend()) {
            if (!key.isEmpty())
                into.byKey.insert(key, into.rows.size());
            into.rows.append(row);
            continue;
        }
        ChangedRow &earlier = into.rows[*at];
        earlier = ChangedRow{mergedOp(earlier.op, row.op), row.row};
    }
}

void RowBroadcaster::sendDue()
{
    const qint64 now = m_clock.elapsed();
    for (auto it = m_writers.begin(); it != m_writers.end(); ++it) {
        if (!it->pending.isEmpty() && (it->sentAt < 0 || now - it->sentAt >= IntervalMs))
            send(*it);
    }
    // Writers quiet for a while are forgotten: their next rows go at once in any case.
    m_writers.removeIf([now](const auto &w) {
        return w.value().pending.isEmpty() && now - w.value().sentAt >= IntervalMs;
    });
    scheduleNext();
}

void RowBroadcaster::send(Writer &writer)
{
    writer.sentAt = m_clock.elapsed();
    const QList<Rows> pending = std::exchange(writer.pending, {});
    // Each listener's links, read once for these rows, when they go.
    QHash<qint64, QSet<qint64>> links;
    const SessionUsers users = [&](const Server::Session &session) -> const QSet<qint64> & {
        auto it = links.find(session.number());
        if (it == links.end()) {
            QSet<qint64> read{session.userId()};
            try {
                m_server.withReadConnection([&](Server::Database &db) {
                    read = Server::actingUsers(db.handle(), session.userId());
                });
            } catch (const std::exception &e) {
                // Without his links he gets his own rows only.
                qWarning("sessie %lld: koppelingen niet gelezen: %s", session.number(), e.what());
            }
            it = links.insert(session.number(), read);
        }
        return *it;
    };
    for (const Rows &rows : pending)
        broadcastChangedRows(m_server, *rows.provider, rows.rows, users);
}

void RowBroadcaster::scheduleNext()
{
    qint64 next = std::numeric_limits<qint64>::max();
    for (const Writer &w : std::as_const(m_writers)) {
        if (!w.pending.isEmpty())
            next = std::min(next, w.sentAt < 0 ? 0 : w.sentAt + IntervalMs);
    }
    if (next == std::numeric_limits<qint64>::max())
        return;
    const int wait = int(std::max<qint64>(0, next - m_clock.elapsed()));
    if (!m_timer.isActive() || m_timer.remainingTime() > wait)
        m_timer.start(wait);
}

} // namespace Providers
