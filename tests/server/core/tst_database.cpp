/*
 * These tests run the SQLite wrapper on in-memory databases: binding and reading integer, real,
 * text, blob and null values, refusing more than one statement per prepare, putting the column
 * name into errors, rolling a transaction back as a whole, and handing prepared statements back
 * reset. The password hash is checked for its stored format, its random salt and its refusal of
 * malformed strings.
 */
#include "core/database.h"
#include "core/passwordhash.h"
#include "core/statementcache.h"

#include <gtest/gtest.h>

using namespace Server;

TEST(Database, BindsAndReadsEveryKindOfValue)
{
    Database db(QStringLiteral(":memory:"));
    db.exec(QStringLiteral("CREATE TABLE t (i INTEGER, f REAL, s TEXT, b BLOB, n INTEGER)"));
    // Numbered (?N), :name and @name parameters are mixed. The text full of quotes is bound, so it
    // is stored as it stands and never parsed as SQL.
    Statement insert = db.prepare(QStringLiteral("INSERT INTO t VALUES (?1, ?2, ?3, :blob, @n)"));
    // 1 << 40 does not fit in 32 bits, which shows integers are bound as 64-bit.
    insert.bindValue(1, QVariant::fromValue(qint64(1) << 40));
    insert.bindValue(2, 12.5);
    insert.bindValue(3, QStringLiteral("TULP 'APELDOORN'; DROP TABLE t"));
    insert.bindValue(QStringLiteral(":blob"), QByteArray("\x00\xff", 2));
    insert.bindValue(QStringLiteral("@n"), QVariant());
    insert.run();
    EXPECT_EQ(db.changes(), 1);

    Statement select = db.prepare(QStringLiteral("SELECT i, f, s, b, n FROM t"));
    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.columnInteger(0), qint64(1) << 40);
    EXPECT_EQ(select.columnFloat(1), 12.5);
    EXPECT_EQ(select.columnText(2), QStringLiteral("TULP 'APELDOORN'; DROP TABLE t"));
    EXPECT_EQ(select.columnBlob(3), QByteArray("\x00\xff", 2));
    EXPECT_TRUE(select.isNull(4));
    EXPECT_EQ(select.columnName(2), QStringLiteral("s"));
    EXPECT_EQ(select.columnDeclaredType(0), QStringLiteral("INTEGER"));
    EXPECT_FALSE(select.step());
    // The table was created as t, so asking for T shows that the name lookup ignores case.
    EXPECT_TRUE(db.tableExists(QStringLiteral("T")));
}

TEST(Database, RefusesStackedStatementsAndReportsSqliteErrors)
{
    Database db(QStringLiteral(":memory:"));
    db.exec(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY)"));
    // A second statement after the first is refused, while a trailing semicolon followed by spaces
    // is accepted.
    EXPECT_THROW(db.prepare(QStringLiteral("SELECT 1; DELETE FROM t")), DatabaseError);
    EXPECT_NO_THROW(db.prepare(QStringLiteral("SELECT 1;  ")));
    try {
        db.prepare(QStringLiteral("SELECT nosuchcolumn FROM t"));
        ADD_FAILURE() << "no exception";
    } catch (const DatabaseError &e) {
        EXPECT_NE(std::string(e.what()).find("nosuchcolumn"), std::string::npos);
    }
    Statement insert = db.prepare(QStringLiteral("INSERT INTO t VALUES (1)"));
    insert.run();
    insert.reset();
    // After reset, the same insert runs again and breaks the primary key.
    EXPECT_THROW(insert.run(), DatabaseError); // UNIQUE
}

TEST(Database, TransactionsCommitOrRollBackAsAWhole)
{
    Database db(QStringLiteral(":memory:"));
    db.exec(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY)"));
    auto count = [&] {
        Statement st = db.prepare(QStringLiteral("SELECT COUNT(*) FROM t"));
        st.step();
        return st.columnInteger(0);
    };
    // The second insert throws before commit. Leaving the scope without a commit rolls back, so
    // the first insert is gone too and the count is 0.
    try {
        Transaction tx(db);
        db.exec(QStringLiteral("INSERT INTO t VALUES (1)"));
        db.exec(QStringLiteral("INSERT INTO t VALUES (1)")); // fails: nothing stays
        tx.commit();
    } catch (const DatabaseError &) {
    }
    EXPECT_EQ(count(), 0);
    {
        Transaction tx(db);
        db.exec(QStringLiteral("INSERT INTO t VALUES (2)"));
        tx.commit();
    }
    EXPECT_EQ(count(), 1);
}

TEST(Database, AStatementCacheHandsBackItsStatementsResetAndUnbound)
{
    Database db(QStringLiteral(":memory:"));
    db.exec(QStringLiteral("CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1), (2)"));
    // With ?1 unbound it is NULL, so "?1 IS NULL" holds and the first row is 1. With ?1 bound to
    // 2, the first row would be 2.
    const QString sql = QStringLiteral("SELECT a FROM t WHERE a = ?1 OR ?1 IS NULL ORDER BY a");
    StatementCache cache(db.handle());
    sqlite3_stmt *first = nullptr;
    {
        Statement st = db.prepare(sql);
        first = st.handle();
        st.bindInteger(1, 2);
        ASSERT_TRUE(st.step()); // left in the middle of its rows
        // The same text while it is in use: a statement of its own.
        Statement other = db.prepare(sql);
        EXPECT_NE(other.handle(), first);
    }
    Statement again[] = {db.prepare(sql), db.prepare(sql)};
    // After both statements are destroyed, one of the next two prepares gets the first handle
    // back. Each still starts from its first row with no binding, which gives 1, not 2.
    EXPECT_TRUE(again[0].handle() == first || again[1].handle() == first);
    // Each from the start, without the binding of its last use.
    for (Statement &st : again) {
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.columnInteger(0), 1);
    }
}

TEST(PasswordHash, VerifiesOnlyTheRightPasswordAndWellFormedHashes)
{
    // The stored form starts with the scheme and the iteration count. A random salt makes two
    // hashes of the same password differ. A zero, non-numeric or very large count, another scheme,
    // a cut-off hash or an extra field must all fail to verify.
    const QString stored = hashPassword(QStringLiteral("Geheim1"), 1000);
    EXPECT_TRUE(stored.startsWith(QLatin1String("pbkdf2-sha256$1000$")));
    EXPECT_FALSE(stored.contains(QLatin1String("Geheim1")));
    EXPECT_NE(stored, hashPassword(QStringLiteral("Geheim1"), 1000)) << "salts differ";
    EXPECT_TRUE(verifyPassword(QStringLiteral("Geheim1"), stored));
    EXPECT_FALSE(verifyPassword(QStringLiteral("geheim1"), stored));
    EXPECT_FALSE(verifyPassword(QString(), stored));
    EXPECT_TRUE(verifyPassword(QString(), hashPassword(QString(), 10)));
    const QString malformed[] = {
        QString(),
        QStringLiteral("Geheim1"),
        QStringLiteral("pbkdf2-sha256$0$AAAA$AAAA"),
        QStringLiteral("pbkdf2-sha256$x$AAAA$AAAA"),
        QStringLiteral("md5$1000$AAAA$AAAA"),
        stored.chopped(4),
        stored + QStringLiteral("$extra"),
        QStringLiteral("pbkdf2-sha256$99999999999$AAAA$AAAA"),
    };
    for (const QString &m : malformed)
        EXPECT_FALSE(verifyPassword(QStringLiteral("Geheim1"), m)) << m.toStdString();
}
