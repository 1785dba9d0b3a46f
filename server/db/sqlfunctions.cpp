#include "db/sqlfunctions.h"

#include "platform/rtl/datetime.h"

#include <sqlite3.h>

#include <QString>

#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace ServerDb {

namespace {

constexpr int maxRemarkLength = 500; // characters, as the client declares HandHeldRemark

// The user's remarks by lot, each already joined with "," in the order written and cut to the
// column's length.
using Remarks = std::unordered_map<sqlite3_int64, std::string>;

void deleteRemarks(void *remarks)
{
    delete static_cast<Remarks *>(remarks);
}

std::string cutToColumn(const std::string &text)
{
    const QString remark = QString::fromUtf8(text.data(), qsizetype(text.size()));
    if (remark.size() <= maxRemarkLength)
        return text;
    return remark.left(maxRemarkLength).toUtf8().toStdString();
}

int readRemarks(sqlite3 *db, sqlite3_int64 user, Remarks &remarks)
{
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db,
                                "SELECT hhrsupplyid, hhrremark FROM TBLHANDHELDREMARKS WHERE "
                                "hhruserid = ?1 AND IFNULL(hhrremark, '') <> '' "
                                "ORDER BY hhrsupplyid, hhrid",
                                -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    sqlite3_bind_int64(stmt, 1, user);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string &text = remarks[sqlite3_column_int64(stmt, 0)];
        if (!text.empty())
            text += ',';
        text.append(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)),
                    size_t(sqlite3_column_bytes(stmt, 1)));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        return rc;
    for (auto &[lot, text] : remarks)
        text = cutToColumn(text);
    return SQLITE_OK;
}

// The lot query calls the function once per lot, 50,000 times for a large catalogue, with one
// user: that user's remarks are read once, kept as auxiliary data of the user argument (SQLite
// drops them with the query's run), and each lot is then a lookup. A statement per lot would
// also take a process-wide lock each time it ends, which made concurrent catalogues wait on
// each other.
void handHeldRemark(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL ||
        sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
        return;
    }
    auto *remarks = static_cast<const Remarks *>(sqlite3_get_auxdata(ctx, 0));
    if (!remarks) {
        auto read = std::make_unique<Remarks>();
        sqlite3 *db = sqlite3_context_db_handle(ctx);
        if (readRemarks(db, sqlite3_value_int64(argv[0]), *read) != SQLITE_OK) {
            sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
            return;
        }
        sqlite3_set_auxdata(ctx, 0, read.release(), deleteRemarks);
        // SQLite deletes it at once when it runs out of memory.
        remarks = static_cast<const Remarks *>(sqlite3_get_auxdata(ctx, 0));
        if (!remarks) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
    }
    const auto found = remarks->find(sqlite3_value_int64(argv[1]));
    if (found == remarks->end()) {
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
        return;
    }
    sqlite3_result_text(ctx, found->second.data(), int(found->second.size()), SQLITE_TRANSIENT);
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
