#include "providers/applyupdates.h"

#include "providers/sqlbinding.h"

#include <sqlite3.h>

namespace Providers {

namespace {

void exec(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw ApplyError(QString::fromUtf8(sqlite3_errmsg(db)));
}

StatementPtr prepare(sqlite3 *db, const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, nullptr) != SQLITE_OK)
        throw ApplyError(QString::fromUtf8(sqlite3_errmsg(db)));
    return StatementPtr(raw);
}

void run(sqlite3 *db, sqlite3_stmt *stmt)
{
    if (sqlite3_step(stmt) != SQLITE_DONE)
        throw ApplyError(QString::fromUtf8(sqlite3_errmsg(db)));
}

class Applier
{
public:
    Applier(sqlite3 *db, const ProviderDef &provider, const ApplySession &session,
            const QStringList &fieldNames)
        : m_db(db)
        , m_provider(provider)
        , m_session(session)
        , m_fieldNames(fieldNames)
    {
        m_keyIndex = int(indexOfName(provider.keyColumn));
    }

    void apply(const Change &change, ApplyResult &result)
    {
        switch (change.op) {
        case 'i':
            insert(change, result);
            return;
        case 'u':
            update(change, result);
            return;
        case 'd':
            remove(change, result);
            return;
        default:
            throw ApplyError(QStringLiteral("Unknown change operation"));
        }
    }

private:
    qsizetype indexOfName(const QString &name) const
    {
        for (qsizetype i = 0; i < m_fieldNames.size(); ++i) {
            if (m_fieldNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    // The writable columns of `row` with their values, each checked against its declaration.
    QList<std::pair<QString, QCborValue>> writableValues(const QCborArray &row) const
    {
        if (row.size() != m_fieldNames.size())
            throw ApplyError(QStringLiteral("A row does not match the field list"));
        QList<std::pair<QString, QCborValue>> values;
        for (const QString &column : m_provider.writableColumns) {
            const qsizetype at = indexOfName(column);
            if (at < 0)
                continue;
            const QCborValue value = row.at(at);
            const int declared = indexOfField(*m_provider.fields, column);
            if (declared >= 0 && value.isString()) {
                const Net::FieldDef &def = m_provider.fields->at(declared);
                if (def.type == Net::DataType::String && def.size > 0 &&
                    value.toString().size() > def.size)
                    throw ApplyError(QStringLiteral("Value too long for %1 (at most %2 characters)")
                                         .arg(def.name)
                                         .arg(def.size));
            }
            values.append({column, value});
        }
        return values;
    }

    QCborValue keyOf(const QCborArray &row) const
    {
        if (m_keyIndex < 0 || m_keyIndex >= row.size() || row.at(m_keyIndex).isNull() ||
            row.at(m_keyIndex).isUndefined())
            throw ApplyError(QStringLiteral("Key field %1 missing").arg(m_provider.keyColumn));
        return row.at(m_keyIndex);
    }

    // The stored owner columns of the row with `key` must name users of this session.
    void checkStoredOwner(const QCborValue &key) const
    {
        const QString sql =
            m_provider.owner == Owner::Bid
                ? QStringLiteral("SELECT biduserid, bidcommissionair FROM %1 WHERE %2 = ?1")
                : QStringLiteral("SELECT srquserid, srquserid FROM %1 WHERE %2 = ?1");
        StatementPtr stmt = prepare(m_db, sql.arg(m_provider.table, m_provider.keyColumn));
        bindWireValue(stmt.get(), 1, key);
        const int rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_DONE)
            throw ApplyError(QStringLiteral("Record %1 = %2 not found")
                                 .arg(m_provider.keyColumn, key.toVariant().toString()));
        if (rc != SQLITE_ROW)
            throw ApplyError(QString::fromUtf8(sqlite3_errmsg(m_db)));
        const qint64 user = sqlite3_column_int64(stmt.get(), 0);
        const qint64 placedBy = sqlite3_column_int64(stmt.get(), 1);
        if (!m_session.users.contains(user) || !m_session.users.contains(placedBy))
            throw ApplyError(QStringLiteral("Record %1 = %2 belongs to another user")
                                 .arg(m_provider.keyColumn, key.toVariant().toString()));
    }

    void checkNewOwner(const QList<std::pair<QString, QCborValue>> &values, bool inserting) const
    {
        const auto valueOf = [&](const char *name) -> std::optional<QCborValue> {
            for (const auto &[column, value] : values) {
                if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    return value;
            }
            return std::nullopt;
        };
        const auto check = [&](const char *name, bool ownUserOnly) {
            const std::optional<QCborValue> value = valueOf(name);
            if (!value) {
                if (inserting)
                    throw ApplyError(QStringLiteral("%1 missing").arg(QLatin1String(name)));
                return;
            }
            const qint64 id = value->isInteger() ? value->toInteger() : -1;
            const bool allowed =
                ownUserOnly ? id == m_session.context.sessionUser : m_session.users.contains(id);
            if (!allowed)
                throw ApplyError(QStringLiteral("%1 %2 is not allowed for this user")
                                     .arg(QLatin1String(name), value->toVariant().toString()));
        };
        if (m_provider.owner == Owner::Bid) {
            check("biduserid", false);
            check("bidcommissionair", inserting);
        } else if (m_provider.owner == Owner::Demand) {
            check("srquserid", false);
        }
    }

    void insert(const Change &change, ApplyResult &result)
    {
        auto values = writableValues(change.newRow);
        values.removeIf([](const auto &v) { return v.second.isNull() || v.second.isUndefined(); });
        checkNewOwner(values, true);
        QStringList columns;
        QStringList marks;
        for (qsizetype i = 0; i < values.size(); ++i) {
            columns.append(values.at(i).first);
            marks.append(QStringLiteral("?%1").arg(i + 1));
        }
        StatementPtr stmt =
            prepare(m_db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(m_provider.table, columns.join(u','), marks.join(u',')));
        for (qsizetype i = 0; i < values.size(); ++i)
            bindWireValue(stmt.get(), int(i + 1), values.at(i).second);
        run(m_db, stmt.get());
        const QCborValue key(qint64(sqlite3_last_insert_rowid(m_db)));
        finish('i', key, change.newRow, result);
    }

    void update(const Change &change, ApplyResult &result)
    {
        const QCborArray &before = change.oldRow.isEmpty() ? change.newRow : change.oldRow;
        const QCborValue key = keyOf(before);
        checkStoredOwner(key);
        auto values = writableValues(change.newRow);
        if (!change.oldRow.isEmpty()) {
            const auto oldValues = writableValues(change.oldRow);
            for (qsizetype i = values.size() - 1; i >= 0; --i) {
                if (values.at(i).second == oldValues.at(i).second)
                    values.removeAt(i);
            }
        }
        checkNewOwner(values, false);
        if (!values.isEmpty()) {
            QStringList sets;
            for (qsizetype i = 0; i < values.size(); ++i)
                sets.append(QStringLiteral("%1 = ?%2").arg(values.at(i).first).arg(i + 1));
            StatementPtr stmt =
                prepare(m_db, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                                  .arg(m_provider.table, sets.join(u','), m_provider.keyColumn)
                                  .arg(values.size() + 1));
            for (qsizetype i = 0; i < values.size(); ++i)
                bindWireValue(stmt.get(), int(i + 1), values.at(i).second);
            bindWireValue(stmt.get(), int(values.size() + 1), key);
            run(m_db, stmt.get());
        }
        finish('u', key, change.newRow, result);
    }

    void remove(const Change &change, ApplyResult &result)
    {
        const QCborValue key = keyOf(change.oldRow);
        checkStoredOwner(key);
        std::optional<ProviderRow> row = readProviderRow(m_db, m_provider, key, m_session.context);
        StatementPtr stmt = prepare(m_db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?1")
                                              .arg(m_provider.table, m_provider.keyColumn));
        bindWireValue(stmt.get(), 1, key);
        run(m_db, stmt.get());
        result.answerRows.append(QCborValue(nullptr));
        if (row)
            result.changedRows.append({'d', *row});
    }

    // The row as stored now: checked once more (an update may have changed only some owner
    // columns), answered in the apply's field order and kept for the broadcast.
    void finish(char op, const QCborValue &key, const QCborArray &sent, ApplyResult &result)
    {
        checkStoredOwner(key);
        const std::optional<ProviderRow> row =
            readProviderRow(m_db, m_provider, key, m_session.context);
        QCborArray answer = sent;
        while (answer.size() < m_fieldNames.size())
            answer.append(QCborValue(nullptr));
        if (row) {
            for (qsizetype i = 0; i < m_fieldNames.size(); ++i) {
                const int at = indexOfField(row->fields, m_fieldNames.at(i));
                if (at >= 0)
                    answer[i] = row->values.at(at);
            }
            result.changedRows.append({op, *row});
        } else if (m_keyIndex >= 0) {
            answer[m_keyIndex] = key;
        }
        result.answerRows.append(answer);
    }

    sqlite3 *m_db;
    const ProviderDef &m_provider;
    const ApplySession &m_session;
    const QStringList &m_fieldNames;
    int m_keyIndex = -1;
};

} // namespace

ApplyResult applyChanges(sqlite3 *db, const ProviderDef &provider, const ApplySession &session,
                         const QStringList &fieldNames, const QList<Change> &changes)
{
    if (provider.table.isEmpty())
        throw ApplyError(QStringLiteral("Provider %1 is read only").arg(provider.name));
    ApplyResult result;
    Applier applier(db, provider, session, fieldNames);
    exec(db, "BEGIN IMMEDIATE");
    try {
        for (const Change &change : changes)
            applier.apply(change, result);
        exec(db, "COMMIT");
    } catch (const std::exception &e) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (dynamic_cast<const ApplyError *>(&e))
            throw;
        throw ApplyError(QString::fromUtf8(e.what()));
    }
    return result;
}

} // namespace Providers
