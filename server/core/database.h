#pragma once

#include "core/servererror.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace Server {

// A failed SQLite call: the reason in words (see describeSqliteError), with SQLite's own detail
// where it names something (a column, a constraint, a token).
class DatabaseError : public ServerError
{
public:
    explicit DatabaseError(const QString &text)
        : ServerError(text)
    {}
};

// The reason of a failed SQLite call for a person: by its result code, with SQLite's own text
// added where the code alone does not say what failed (SQL errors and constraints).
QString describeSqliteError(sqlite3 *db, int rc);

class StatementCache;

// One prepared statement. Parameters are numbered from 1 (as "?" or "?NNN" in the SQL) or looked up
// by name (":name", "@name"); columns from 0. Every failure throws DatabaseError. Made while a
// StatementCache lives for its connection on this thread, it is taken from and given back to it.
class Statement
{
public:
    Statement(sqlite3 *db, const QString &sql);
    Statement() = default;
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement();

    int parameterCount() const;
    int parameterIndex(const QString &name) const; // 0 when there is none
    void bindNull(int index);
    void bindInteger(int index, qint64 value);
    void bindFloat(int index, double value);
    void bindText(int index, const QString &value);
    void bindBlob(int index, const QByteArray &value);
    // Null, bool, integral, double, QString, QByteArray; a Rtl::DateTime binds its day number.
    void bindValue(int index, const QVariant &value);
    void bindValue(const QString &name, const QVariant &value);
    void clearBindings();

    // Runs one step: true when a row is ready to read, false when done.
    bool step();
    // Runs the statement to its end (for statements without rows).
    void run();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL of the current row.
    int columnType(int column) const;
    // The declared type of the column in its table ("INTEGER", "TEXT", ...); empty for expressions.
    QString columnDeclaredType(int column) const;
    bool isNull(int column) const;
    qint64 columnInteger(int column) const;
    double columnFloat(int column) const;
    QString columnText(int column) const;
    QByteArray columnBlob(int column) const;
    // The text as SQLite holds it (UTF-8), valid until the next step; for streaming encoders.
    QByteArrayView columnUtf8(int column) const;
    // Null, qint64, double, QString or QByteArray by the current row's value.
    QVariant columnValue(int column) const;

    sqlite3_stmt *handle() const { return m_stmt; }
    explicit operator bool() const { return m_stmt != nullptr; }

private:
    void check(int rc) const;
    // Finalizes the statement, or gives it back to the cache it came from.
    void release();

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    StatementCache *m_cache = nullptr;
    QByteArray m_sql; // the cache's key
};

// One SQLite connection to a database file, opened for reading and writing (created when
// missing) or for reading only. Use it on one thread at a time.
class Database
{
public:
    enum class Mode { ReadWrite, ReadOnly };

    Database() = default;
    explicit Database(const QString &fileName, Mode mode = Mode::ReadWrite);
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;
    virtual ~Database();

    // Throws DatabaseError naming the file and the reason; ":memory:" gives a private in-memory
    // database.
    void open(const QString &fileName, Mode mode = Mode::ReadWrite);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    const QString &fileName() const { return m_fileName; }

    // Runs one or more statements separated by ";", without parameters.
    void exec(const QString &sql);
    Statement prepare(const QString &sql);
    bool tableExists(const QString &name);

    qint64 lastInsertRowId() const;
    int changes() const;
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
    QString m_fileName;
};

// All or nothing: rolls back on destruction unless commit() was called. Not nestable. BEGIN
// IMMEDIATE: a writer takes the write lock at once rather than failing halfway.
class Transaction
{
public:
    explicit Transaction(Database &db);
    explicit Transaction(sqlite3 *db);
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    ~Transaction();

    void commit();

private:
    sqlite3 *m_db;
    bool m_done = false;
};

} // namespace Server
