#include "db/sqlfunctions.h"

#include "platform/rtl/datetime.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace ServerDb {

namespace {

constexpr int maxRemarkLength = 500; // characters, as the client declares HandHeldRemark

void finalizeStatement(void *stmt)
{
    sqlite3_finalize(static_cast<sqlite3_stmt *>(stmt));
}

// The remark statement is kept as auxiliary data of the user argument: the lot query calls the
// function once per lot, 50,000 times for a large catalogue, with one user, and SQLite finalises
// the statement with the query that called it.
void handHeldRemark(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL ||
        sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
        return;
    }
    sqlite3 *db = sqlite3_context_db_handle(ctx);
    auto *stmt = static_cast<sqlite3_stmt *>(sqlite3_get_auxdata(ctx, 0));
    if (!stmt) {
        if (sqlite3_prepare_v3(db,
                               "SELECT hhrremark FROM TBLHANDHELDREMARKS WHERE hhruserid = ?1 AND "
                               "hhrsupplyid = ?2 AND IFNULL(hhrremark, '') <> '' ORDER BY hhrid",
                               -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
            return;
        }
        sqlite3_set_auxdata(ctx, 0, stmt, finalizeStatement);
        // SQLite drops (and finalises) it at once only when it runs out of memory.
        if (sqlite3_get_auxdata(ctx, 0) != stmt)
            stmt = nullptr;
    }
    if (!stmt) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    sqlite3_reset(stmt);
    sqlite3_bind_int64(stmt, 1, sqlite3_value_int64(argv[0]));
    sqlite3_bind_int64(stmt, 2, sqlite3_value_int64(argv[1]));
    std::string text;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!text.empty())
            text += ',';
        text.append(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)),
                    size_t(sqlite3_column_bytes(stmt, 0)));
    }
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        return;
    }
    const QString remark = QString::fromUtf8(text.data(), qsizetype(text.size()));
    if (remark.size() > maxRemarkLength) {
        const QByteArray cut = remark.left(maxRemarkLength).toUtf8();
        sqlite3_result_text(ctx, cut.constData(), int(cut.size()), SQLITE_TRANSIENT);
        return;
    }
    sqlite3_result_text(ctx, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

void getDate(sqlite3_context *ctx, int, sqlite3_value **)
{
    sqlite3_result_double(ctx, Rtl::DateTime::now().days);
}

void check(sqlite3 *db, int rc)
{
    if (rc != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

} // namespace

void registerFunctions(sqlite3 *db)
{
    check(db, sqlite3_create_function_v2(db, "fnGetHandHeldRemark", 2, SQLITE_UTF8, nullptr,
                                         handHeldRemark, nullptr, nullptr, nullptr));
    check(db, sqlite3_create_function_v2(db, "GETDATE", 0, SQLITE_UTF8, nullptr, getDate, nullptr,
                                         nullptr, nullptr));
}

} // namespace ServerDb
