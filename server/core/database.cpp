/*
 * Wraps the SQLite C API for the server. Database opens a connection and runs plain SQL text;
 * Statement prepares a single statement, taken from and given back to the connection's
 * StatementCache when one is current, binds parameters, steps rows and reads columns; Transaction
 * holds a BEGIN IMMEDIATE until commit() and rolls back otherwise. Failures in opening, preparing,
 * binding, stepping and committing throw DatabaseError, with text from describeSqliteError.
 */
#include "core/database.h"

#include "core/statementcache.h"

#include "platform/rtl/datetime.h"

#include <sqlite3.h>

namespace Server {

namespace {

// Local short name for the shared error describer.
QString errorText(sqlite3 *db, int rc)
{
    return describeSqliteError(db, rc);
}

} // namespace

QString describeSqliteError(sqlite3 *db, int rc)
{
    // With a handle the connection's last message is used; without one, as after a failed open,
    // the generic text of the code; either is cut to 300 characters and shown only for constraint
    // errors and unknown codes.
    const QString detail =
        QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)).left(300);
    // Extended result codes are switched on in open(), so the low byte selects the primary code: a
    // unique-key violation arrives as an extended code and lands in the SQLITE_CONSTRAINT case.
    switch (rc & 0xff) {
    case SQLITE_CANTOPEN:
        return QStringLiteral("het bestand kan niet geopend of aangemaakt worden (bestaat de map "
                              "en mag de server erin schrijven?)");
    case SQLITE_NOTADB:
        return QStringLiteral("het bestand is geen SQLite-database");
    case SQLITE_CORRUPT:
        return QStringLiteral("de database is beschadigd");
    case SQLITE_READONLY:
        return QStringLiteral("de database kan alleen gelezen worden (rechten van het bestand of "
                              "de map)");
    case SQLITE_FULL:
        return QStringLiteral("de schijf is vol");
    case SQLITE_IOERR:
        return QStringLiteral("lees- of schrijffout op de schijf");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("geen toestemming voor deze opdracht");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("de database is bezet");
    case SQLITE_NOMEM:
        return QStringLiteral("onvoldoende geheugen");
    case SQLITE_INTERRUPT:
        return QStringLiteral("de opdracht duurde te lang en is afgebroken");
    case SQLITE_TOOBIG:
        return QStringLiteral("een waarde is te groot");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("de wijziging past niet bij de regels van de tabel (%1)").arg(detail);
    case SQLITE_MISMATCH:
        return QStringLiteral("een waarde past niet bij de soort van de kolom");
    default:
        return QStringLiteral("SQL-fout: %1").arg(detail);
    }
}

Statement::Statement(sqlite3 *db, const QString &sql)
    : m_db(db)
{
    if (!db)
        throw DatabaseError(QStringLiteral("Database is niet geopend"));
    const QByteArray utf8 = sql.toUtf8();
    StatementCache *cache = StatementCache::current(db);
    // A cache hit skips parsing; recording the cache and the SQL text makes release() hand the
    // statement back instead of finalizing it.
    if (cache && (m_stmt = cache->take(utf8))) {
        m_cache = cache;
        m_sql = utf8;
        return;
    }
    const char *tail = nullptr;
    // The length includes the terminating NUL that QByteArray keeps, which SQLite documents as
    // slightly faster to parse.
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()) + 1, &m_stmt, &tail);
    if (rc != SQLITE_OK)
        throw DatabaseError(errorText(db, rc));
    // SQL that holds only blanks or comments prepares without error but yields no statement.
    if (!m_stmt)
        throw DatabaseError(QStringLiteral("Lege SQL-opdracht"));
    // One statement only: text after it would silently not run.
    while (tail && *tail &&
           (*tail == ' ' || *tail == '\n' || *tail == '\r' || *tail == '\t' || *tail == ';'))
        ++tail;
    // Whatever is left after blanks and semicolons is a second statement: "SELECT 1;;" passes,
    // "SELECT 1; SELECT 2" is refused.
    if (tail && *tail) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw DatabaseError(QStringLiteral("Meer dan een SQL-opdracht"));
    }
    // A newly prepared statement joins the cache only when one is current; otherwise release()
    // finalizes it.
    if (cache) {
        m_cache = cache;
        m_sql = utf8;
    }
}

// The source is left with no statement, so its destructor's release() finalizes a null pointer,
// which SQLite ignores.
Statement::Statement(Statement &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr))
    , m_stmt(std::exchange(other.m_stmt, nullptr))
    , m_cache(std::exchange(other.m_cache, nullptr))
    , m_sql(std::move(other.m_sql))
{}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        // The current statement goes back to the cache or is finalized before this object takes
        // over the other's.
        release();
        m_db = std::exchange(other.m_db, nullptr);
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_cache = std::exchange(other.m_cache, nullptr);
        m_sql = std::move(other.m_sql);
    }
    return *this;
}

Statement::~Statement()
{
    release();
}

void Statement::release()
{
    // Cached statements are returned under their SQL text for reuse; others are finalized.
    if (m_cache && m_stmt)
        m_cache->giveBack(m_sql, m_stmt);
    else
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
}

void Statement::check(int rc) const
{
    if (rc != SQLITE_OK)
        throw DatabaseError(errorText(m_db, rc));
}

int Statement::parameterCount() const
{
    return sqlite3_bind_parameter_count(m_stmt);
}

int Statement::parameterIndex(const QString &name) const
{
    // Returns 0 for an unknown name; the name includes its prefix, such as "?1" or ":id".
    return sqlite3_bind_parameter_index(m_stmt, name.toUtf8().constData());
}

void Statement::bindNull(int index)
{
    check(sqlite3_bind_null(m_stmt, index));
}

void Statement::bindInteger(int index, qint64 value)
{
    check(sqlite3_bind_int64(m_stmt, index, value));
}

void Statement::bindFloat(int index, double value)
{
    check(sqlite3_bind_double(m_stmt, index, value));
}

void Statement::bindText(int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because `utf8` is gone when this
    // function returns.
    check(sqlite3_bind_text64(m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                              SQLITE_TRANSIENT, SQLITE_UTF8));
}

void Statement::bindBlob(int index, const QByteArray &value)
{
    check(sqlite3_bind_blob64(m_stmt, index, value.constData(), sqlite3_uint64(value.size()),
                              SQLITE_TRANSIENT));
}

void Statement::bindValue(int index, const QVariant &value)
{
    // A null QVariant of any type binds SQL NULL; Rtl::DateTime, a custom type, is checked before
    // the switch and stored as its day count.
    if (value.isNull()) {
        bindNull(index);
        return;
    }
    if (value.metaType() == QMetaType::fromType<Rtl::DateTime>()) {
        bindFloat(index, value.value<Rtl::DateTime>().days);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        bindInteger(index, value.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        bindInteger(index, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        bindFloat(index, value.toDouble());
        return;
    case QMetaType::QString:
        bindText(index, value.toString());
        return;
    case QMetaType::QByteArray:
        bindBlob(index, value.toByteArray());
        return;
    default:
        throw DatabaseError(QStringLiteral("Waarde van soort %1 kan niet gebonden worden")
                                .arg(QString::fromLatin1(value.typeName())));
    }
}

void Statement::bindValue(const QString &name, const QVariant &value)
{
    const int index = parameterIndex(name);
    if (index == 0)
        throw DatabaseError(QStringLiteral("Onbekende parameter %1").arg(name));
    bindValue(index, value);
}

void Statement::clearBindings()
{
    sqlite3_clear_bindings(m_stmt);
}

bool Statement::step()
{
    // Rows and completion are the only non-error results; anything else throws.
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The text is taken before the reset, so the reported message is the one from this step, and
    // the reset leaves the statement ready to run again.
    const QString text = errorText(m_db, rc);
    sqlite3_reset(m_stmt);
    throw DatabaseError(text);
}

void Statement::run()
{
    // Steps to completion and ignores any rows.
    while (step()) {
    }
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

int Statement::columnType(int column) const
{
    return sqlite3_column_type(m_stmt, column);
}

QString Statement::columnDeclaredType(int column) const
{
    return QString::fromUtf8(sqlite3_column_decltype(m_stmt, column));
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 Statement::columnInteger(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::columnFloat(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QString Statement::columnText(int column) const
{
    // Text is fetched before its byte count, as SQLite requires; a NULL column gives an empty
    // string.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
}

QByteArray Statement::columnBlob(int column) const
{
    const void *data = sqlite3_column_blob(m_stmt, column);
    return QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(m_stmt, column));
}

QByteArrayView Statement::columnUtf8(int column) const
{
    // The view points into SQLite's memory and is valid only until the next step, reset, finalize
    // or another conversion of this column.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
}

QVariant Statement::columnValue(int column) const
{
    switch (columnType(column)) {
    case SQLITE_INTEGER:
        // Integers come back as qint64 and NULL as an invalid QVariant.
        return QVariant::fromValue(columnInteger(column));
    case SQLITE_FLOAT:
        return columnFloat(column);
    case SQLITE_TEXT:
        return columnText(column);
    case SQLITE_BLOB:
        return columnBlob(column);
    default:
        return QVariant();
    }
}

Database::Database(const QString &fileName, Mode mode)
{
    open(fileName, mode);
}

Database::~Database()
{
    close();
}

void Database::open(const QString &fileName, Mode mode)
{
    close();
    sqlite3 *db = nullptr;
    // ReadOnly never creates a file; the other mode creates a missing one. NOMUTEX leaves it to
    // callers to use each connection from one thread at a time.
    const int flags =
        mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc =
        sqlite3_open_v2(fileName.toUtf8().constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still allocate a handle, so its message is read and the handle closed
        // before throwing.
        const QString text = errorText(db, rc);
        sqlite3_close(db);
        throw DatabaseError(QStringLiteral("Database %1: %2").arg(fileName, text));
    }
    m_db = db;
    m_fileName = fileName;
    // Busy waits up to 5000 ms for another connection's lock before reporting the database as
    // busy.
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, 5000);
    // foreign_keys is set per connection in SQLite, so each open turns it on.
    try {
        // A file that is no database shows only at the first read; say which file it is.
        exec(QStringLiteral("PRAGMA foreign_keys = ON; SELECT COUNT(*) FROM sqlite_master"));
    } catch (const DatabaseError &e) {
        // Closing first leaves the object without a handle after the throw.
        close();
        throw DatabaseError(QStringLiteral("Database %1: %2").arg(fileName, e.what()));
    }
}

void Database::close()
{
    if (m_db) {
        // sqlite3_close_v2 delays the real close until statements still prepared on the handle,
        // such as cached ones, are finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void Database::exec(const QString &sql)
{
    if (!m_db)
        throw DatabaseError(QStringLiteral("Database is niet geopend"));
    // Unlike prepare(), this runs every statement in the text, in order.
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw DatabaseError(errorText(m_db, rc));
}

Statement Database::prepare(const QString &sql)
{
    return Statement(m_db, sql);
}

bool Database::tableExists(const QString &name)
{
    // Matches tables and views, ignoring case.
    Statement st = prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table', "
                                          "'view') AND name = ?1 COLLATE NOCASE"));
    st.bindText(1, name);
    return st.step();
}

qint64 Database::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Database::changes() const
{
    return sqlite3_changes(m_db);
}

Transaction::Transaction(Database &db)
    : Transaction(db.handle())
{}

Transaction::Transaction(sqlite3 *db)
    : m_db(db)
{
    if (!m_db)
        throw DatabaseError(QStringLiteral("Database is niet geopend"));
    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here
    // rather than at the first write inside.
    const int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw DatabaseError(errorText(m_db, rc));
}

// Leaving without commit(), also through an exception or after a failed COMMIT, rolls back while a
// transaction is still open.
Transaction::~Transaction()
{
    // Without a transaction open SQLite has rolled back already (after a failed statement).
    if (!m_done && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    const int rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw DatabaseError(errorText(m_db, rc));
    // Marked done only after COMMIT succeeds.
    m_done = true;
}

} // namespace Server
