/*
 * Registers the server's handlers for the open, sql, blob, register and apply messages. The three
 * reading handlers share one ClientSchema built at registration, and run client SQL through
 * prepareClientSql under a StatementClock. open can instead run the provider's own query with the
 * session's context. A filter a session registers for broadcasts is checked against the session's
 * users, and stored through afterAnswer only once the answer has gone. apply stores changes with
 * applyChanges, then hands the changed rows, plus block totals for bids, to a RowBroadcaster.
 */
#include "core/appserver.h"
#include "core/database.h"
#include "core/hooks.h"
#include "core/request.h"
#include "core/servererror.h"
#include "core/session.h"

#include "providers/applyrequest.h"
#include "providers/applyupdates.h"
#include "providers/blocktotals.h"
#include "providers/clientsql.h"
#include "providers/datasetwriter.h"
#include "providers/providerfilter.h"
#include "providers/providerquery.h"
#include "providers/providers.h"
#include "providers/rowbroadcaster.h"

#include "platform/net/messages.h"
#include "platform/net/messagewriter.h"
#include "platform/net/paramlist.h"
#include "platform/net/values.h"

#include <sqlite3.h>

#include <cmath>
#include <memory>

// The request types "open", "sql", "blob", "register" and "apply" of docs/protocol.md.
namespace Server {

namespace {

using namespace Providers;

const ProviderDef &providerOf(const QCborMap &request)
{
    const QString name = request.value(Net::Key::Provider).toString();
    const ProviderDef *provider = findProvider(name);
    // An unknown provider name throws, with the name cut to 80 characters in the message.
    if (!provider)
        throw ServerError(QStringLiteral("Onbekende provider \"%1\"").arg(name.left(80)));
    return *provider;
}

QueryContext contextOf(const Request &request)
{
    QueryContext context;
    context.sessionUser = request.session().userId;
    // The catalog date is floored to a whole day, so 45000.75 becomes 45000.
    context.catalogDate = std::floor(request.state().catalogDate.days);
    return context;
}

void checkUser(const QSet<qint64> &users, qint64 id, const QString &what)
{
    // The set holds the session's user and his end buyers; any other id throws before a query
    // runs.
    if (!users.contains(id))
        throw ServerError(QStringLiteral("Geen toegang: %1 %2 is niet deze gebruiker of een van "
                                         "zijn eindkopers")
                              .arg(what)
                              .arg(id));
}

// Parses the filter text and checks the user it selects; throws ServerError. The rows of bids,
// transactions and demands belong to users: a broadcast filter on them must name the session's
// user or one of his end buyers, or the session would receive everybody's changes.
void checkFilter(const ProviderDef &provider, const QString &text, const QSet<qint64> &users)
{
    try {
        // Parsing throws std::invalid_argument for bad text, which the catch turns into a
        // ServerError carrying the same message. A filter that names no user passes only for
        // providers without userParam.
        const ProviderFilter filter = ProviderFilter::parse(text, *provider.fields);
        if (const auto user = filter.userId())
            checkUser(users, *user, filter.column());
        else if (provider.userParam)
            throw ServerError(QStringLiteral("Het filter van %1 moet een gebruiker noemen (zoals "
                                             "bidcommissionair=n), niet \"%2\"")
                                  .arg(qualifiedName(provider), text.left(80)));
    } catch (const std::invalid_argument &e) {
        throw ServerError(QString::fromUtf8(e.what()));
    }
}

// Client SQL text runs as the server's own statement (clientsql.h) on the request's read
// connection; the clock stops it at the statement limit.
Statement clientSelect(Request &request, const ClientSchema &schema)
{
    // The caller must hold a StatementClock around this call and the statement's steps.
    return prepareClientSql(request.db().handle(), schema,
                            request.message().value(Net::Key::Sql).toString(),
                            request.session().users);
}

void handleOpen(Request &request, const ClientSchema &schema, Net::MessageWriter &answer)
{
    const QCborMap &message = request.message();
    const ProviderDef &provider = providerOf(message);
    const QSet<qint64> &users = request.session().users;
    QueryContext context = contextOf(request);
    // A provider with userParam needs a non-null userid parameter, and that id must be one of the
    // session's users.
    if (provider.userParam) {
        const Net::ParamList params = Net::ParamList::fromCbor(message.value(Net::Key::Params));
        const Net::Param *userid = params.find(u"userid");
        if (!userid || userid->isNull())
            throw ServerError(QStringLiteral("Parameter userid ontbreekt"));
        context.userParam = userid->asInteger();
        checkUser(users, context.userParam, QStringLiteral("userid"));
    }
    // It is the presence of the filter key that decides registration, not non-empty text, so an
    // empty filter is still parsed and registered.
    const bool registers = message.contains(Net::Key::Filter);
    const QString filter = message.value(Net::Key::Filter).toString();
    if (registers)
        checkFilter(provider, filter, users);

    // Non-blank client SQL replaces the provider's own query, and only this branch runs under the
    // clock. The clock lives until the block ends, after writeDataset has stepped the statement.
    if (!message.value(Net::Key::Sql).toString().trimmed().isEmpty()) {
        const StatementClock clock(request.db().handle(), request.limits().statementMs);
        Statement stmt = clientSelect(request, schema);
        writeDataset(answer, stmt.handle(), provider.fields, request.limits().answerBytes);
    } else {
        Statement stmt = prepareQuery(request.db().handle(), provider.selectSql, context);
        writeDataset(answer, stmt.handle(), provider.fields, request.limits().answerBytes);
    }
    // Registration waits for afterAnswer, so a request that throws before its answer registers
    // nothing.
    if (registers) {
        const QString name = qualifiedName(provider);
        request.afterAnswer([name, filter](AppServer &, Session &session) {
            session.setProviderFilter(name, filter);
        });
    }
}

void handleSql(Request &request, const ClientSchema &schema, Net::MessageWriter &answer)
{
    const StatementClock clock(request.db().handle(), request.limits().statementMs);
    Statement stmt = clientSelect(request, schema);
    // No provider field list is passed, since client SQL belongs to no provider.
    writeDataset(answer, stmt.handle(), nullptr, request.limits().answerBytes);
}

void handleBlob(Request &request, const ClientSchema &schema, Net::MessageWriter &answer)
{
    const StatementClock clock(request.db().handle(), request.limits().statementMs);
    Statement stmt = clientSelect(request, schema);
    QCborValue value(nullptr);
    // Only the first column of the first row is read, and no row leaves the value null. A BLOB
    // column goes out as Blob, any other type as Memo.
    if (stmt.step()) {
        const int type = sqlite3_column_type(stmt.handle(), 0);
        value = columnValue(stmt.handle(), 0,
                            type == SQLITE_BLOB ? Net::DataType::Blob : Net::DataType::Memo);
    }
    answer.add(Net::Key::Value, value);
    // The size is checked after the value has been added to the answer.
    checkAnswerSize(answer, request.limits().answerBytes);
}

void handleRegister(Request &request, Net::MessageWriter &)
{
    const ProviderDef &provider = providerOf(request.message());
    const QString filter = request.message().value(Net::Key::Filter).toString();
    checkFilter(provider, filter, request.session().users);
    const QString name = qualifiedName(provider);
    request.afterAnswer(
        [name, filter](AppServer &, Session &session) { session.setProviderFilter(name, filter); });
}

void handleApply(Request &request, RowBroadcaster &broadcaster, Net::MessageWriter &answer)
{
    const QCborMap &message = request.message();
    const ProviderDef &provider = providerOf(message);
    // Rows are counted from the raw array before decoding, so an oversized request is refused
    // without decoding it.
    const qsizetype sent = message.value(Net::Key::Changes).toArray().size();
    if (sent > request.limits().applyRows)
        throw ServerError(QStringLiteral("Te veel wijzigingen in één keer: %1, hoogstens %2. "
                                         "Sla ze in delen op.")
                              .arg(sent)
                              .arg(request.limits().applyRows));
    const ApplyRequest decoded = decodeApplyRequest(message);
    ApplySession applySession;
    applySession.context = contextOf(request);
    applySession.users = request.session().users;
    applySession.phase = phaseOf(request.state());
    applySession.userLevel = request.session().userLevel;
    applySession.limits = request.limits();
    const ApplyResult result = applyChanges(request.db().handle(), provider, applySession,
                                            decoded.fieldNames, decoded.changes);

    QCborArray rows;
    for (const QCborValue &row : result.answerRows)
        rows.append(row);
    answer.add(Net::Key::Rows, rows);
    const QList<ChangedRow> changed = result.changedRows;
    // Bids move the totals of their blocks: the clients that show bids reload them on that news.
    QList<ChangedRow> totals;
    // Only bid providers produce totals. A failure is logged and swallowed, because the bids are
    // already stored.
    if (provider.owner == Owner::Bid) {
        try {
            totals = blockTotalsOf(request.db().handle(), changed, applySession.context);
        } catch (const std::exception &e) {
            // The bids are stored: their apply stands, only this news is not sent.
            qWarning("sessie %lld: bodtotalen niet gelezen: %s", request.session().number,
                     e.what());
        }
    }
    // The changed rows and totals are captured by copy for use after the answer. The totals are
    // broadcast as rows of the apBiedPercentage provider.
    request.afterAnswer([&provider, changed, totals, &broadcaster](AppServer &, Session &session) {
        broadcaster.add(session.userId(),
                        {{&provider, changed}, {findProvider(u"apBiedPercentage"), totals}});
    });
}

Access writes(const QCborMap &)
{
    // Every apply message is classed as a write.
    return Access::Write;
}

} // namespace

void registerDataHandlers(AppServer &server, Database &db)
{
    // The schema is read once here and shared through a shared_ptr by the three reading handlers.
    // The database must already hold its objects at this point.
    const auto schema = std::make_shared<const ClientSchema>(db.handle());
    // withSchema adapts a handler that takes the schema to the two-argument form addHandler
    // accepts.
    const auto withSchema =
        [schema](void (*handler)(Request &, const ClientSchema &, Net::MessageWriter &)) {
            return [schema, handler](Request &request, Net::MessageWriter &answer) {
                handler(request, *schema, answer);
            };
        };
    server.addHandler(Net::Msg::Open, withSchema(handleOpen));
    server.addHandler(Net::Msg::Sql, withSchema(handleSql));
    server.addHandler(Net::Msg::Blob, withSchema(handleBlob));
    server.addHandler(Net::Msg::Register, handleRegister);
    // A child of the server: it goes with the server, after the handlers that use it.
    auto *broadcaster = new RowBroadcaster(server);
    server.addHandler(
        Net::Msg::Apply,
        [broadcaster](Request &request, Net::MessageWriter &answer) {
            handleApply(request, *broadcaster, answer);
        },
        writes);
}

} // namespace Server
