#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace Server {

// SQLite's error text of a failed call.
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString &text)
        : std::runtime_error(text.toStdString())
    {}
};

// One prepared statement. Parameters are numbered from 1 (as "?" or "?NNN" in the SQL) or looked up
// by name (":name", "@name"); columns from 0. Every failure throws DatabaseError.
class Statement
{
public:
    Statement(sqlite3 *db, const QString &sql);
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

private:
    void check(int rc) const;

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

// One SQLite database file, opened for reading and writing (created when missing). Use it on one
// thread at a time.
class Database
{
public:
    Database() = default;
    explicit Database(const QString &fileName);
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;
    ~Database();

    // Throws DatabaseError; ":memory:" gives a private in-memory database.
    void open(const QString &fileName);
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

// All or nothing: rolls back on destruction unless commit() was called. Not nestable.
class Transaction
{
public:
    explicit Transaction(Database &db);
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    ~Transaction();

    void commit();

private:
    Database &m_db;
    bool m_done = false;
};

} // namespace Server
