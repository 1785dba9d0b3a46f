/*
 * Finds the block-totals rows to rebroadcast after bids change. blockOf reads each changed bid's
 * five block-key values. blockTotalsOf gathers the distinct blocks and re-runs the
 * apBiedPercentage provider's query once per block, narrowed by those five values. It returns one
 * update row per block that still yields a row.
 */
#include "providers/blocktotals.h"

#include "providers/datasetwriter.h"
#include "providers/sqlbinding.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>

namespace Providers {

namespace {

// A block is known by these five supply columns together, in this order, which is also the order
// of the :block0 to :block4 parameters.
constexpr std::array<const char *, 5> kBlockKey = {"splsex", "spldivision", "splcultivar",
                                                   "splcondition", "splsize"};

using BlockKey = std::array<QCborValue, kBlockKey.size()>;

// Answers nothing when the row lacks any key column, so that bid adds no block.
std::optional<BlockKey> blockOf(const ProviderRow &row)
{
    BlockKey key;
    for (size_t k = 0; k < kBlockKey.size(); ++k) {
        const QLatin1String name(kBlockKey[k]);
        qsizetype column = -1;
        // Names are matched without regard to case, and the search does not stop early, so if a
        // name appears twice the last matching field is used.
        for (qsizetype i = 0; i < row.fields.size(); ++i) {
            if (row.fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
                column = i;
        }
        if (column < 0 || column >= row.values.size())
            return std::nullopt;
        key[k] = row.values.at(column);
    }
    return key;
}

} // namespace

bool isBlockKeyColumn(QStringView column)
{
    return std::any_of(kBlockKey.begin(), kBlockKey.end(), [&](const char *name) {
        return column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    });
}

QList<ChangedRow> blockTotalsOf(sqlite3 *db, const QList<ChangedRow> &bids,
                                const QueryContext &context)
{
    const ProviderDef *totals = findProvider(u"apBiedPercentage");
    if (!totals || bids.isEmpty())
        return {};
    // Blocks are kept in first-seen order and deduplicated, so two bids in one block cause one
    // query.
    QList<BlockKey> blocks;
    for (const ChangedRow &bid : bids) {
        const std::optional<BlockKey> block = blockOf(bid.row);
        if (block && !blocks.contains(*block))
            blocks.append(*block);
    }
    // The provider's own query narrowed to one block, so a broadcast row is exactly what an open
    // of the provider gives for it.
    QString sql = QStringLiteral("SELECT * FROM (") + totals->selectSql + QStringLiteral(") WHERE");
    // IS rather than = lets a null key value match a null column; the first condition follows
    // WHERE without AND.
    for (size_t k = 0; k < kBlockKey.size(); ++k)
        sql += QStringLiteral("%1 %2 IS :block%3")
                   .arg(k == 0 ? QString() : QStringLiteral(" AND"))
                   .arg(QLatin1String(kBlockKey[k]))
                   .arg(k);
    QList<ChangedRow> rows;
    for (const BlockKey &block : blocks) {
        // The statement is prepared again for each block and bound by parameter name.
        Server::Statement stmt = prepareQuery(db, sql, context);
        for (size_t k = 0; k < block.size(); ++k) {
            const QByteArray name = ":block" + QByteArray::number(qulonglong(k));
            bindWireValue(stmt.handle(), sqlite3_bind_parameter_index(stmt.handle(), name),
                          block[k]);
        }
        const QList<ResultColumn> columns = resultColumns(stmt.handle(), totals->fields);
        // Only the first result row is taken; a block with no row is skipped.
        if (!stmt.step())
            continue;
        ChangedRow changed;
        changed.op = 'u';
        for (const ResultColumn &c : columns)
            changed.row.fields.append(c.def);
        changed.row.values = currentRow(stmt.handle(), columns);
        rows.append(changed);
    }
    return rows;
}

} // namespace Providers
