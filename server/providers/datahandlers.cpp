#include "core/appserver.h"
#include "core/database.h"
#include "core/hooks.h"
#include "core/servererror.h"
#include "core/session.h"

#include "providers/access.h"
#include "providers/applyupdates.h"
#include "providers/broadcasts.h"
#include "providers/clientsql.h"
#include "providers/datasetwriter.h"
#include "providers/providerfilter.h"
#include "providers/providerquery.h"
#include "providers/providers.h"
#include "providers/sqlbinding.h"

#include "platform/net/messages.h"
#include "platform/net/messagewriter.h"
#include "platform/net/paramlist.h"
#include "platform/net/values.h"

#include <sqlite3.h>

#include <cmath>

// The request types "open", "sql", "blob", "register" and "apply" of docs/protocol.md.
namespace Server {

namespace {

using namespace Providers;

const ProviderDef &providerOf(const QCborMap &request)
{
    const QString name = request.value(Net::Key::Provider).toString();
    const ProviderDef *provider = findProvider(name);
    if (!provider)
        throw ServerError(QStringLiteral("Unknown provider \"%1\"").arg(name));
    return *provider;
}

QueryContext contextOf(AppServer &server, const Session &session)
{
    QueryContext context;
    context.sessionUser = session.userId();
    context.catalogDate = std::floor(server.state().catalogDate.days);
    return context;
}

void checkUser(const QSet<qint64> &users, qint64 id, const QString &what)
{
    if (!users.contains(id))
        throw ServerError(QStringLiteral("Access denied: %1 %2 is not this user or one of his "
                                         "end buyers")
                              .arg(what)
                              .arg(id));
}

// Parses the filter text and checks the user it selects; throws ServerError.
void checkFilter(const ProviderDef &provider, const QString &text, const QSet<qint64> &users)
{
    try {
        const ProviderFilter filter = ProviderFilter::parse(text, *provider.fields);
        if (const auto user = filter.userId())
            checkUser(users, *user, filter.column());
    } catch (const std::invalid_argument &e) {
        throw ServerError(QString::fromUtf8(e.what()));
    }
}

// The request's parameters bound by name (":name" or "@name") where the statement has them.
void bindParams(sqlite3_stmt *stmt, const QCborMap &request)
{
    if (!request.contains(Net::Key::Params) || sqlite3_bind_parameter_count(stmt) == 0)
        return;
    const Net::ParamList params = Net::ParamList::fromCbor(request.value(Net::Key::Params));
    for (const Net::Param &p : params) {
        QString bare = p.name();
        if (bare.startsWith(u'@') || bare.startsWith(u':'))
            bare.remove(0, 1);
        for (const char *prefix : {":", "@"}) {
            const QByteArray name = QByteArray(prefix) + bare.toUtf8();
            if (const int index = sqlite3_bind_parameter_index(stmt, name.constData()))
                bindWireValue(stmt, index, Net::toCbor(p.value()));
        }
    }
}

void handleOpen(AppServer &server, Database &db, Session &session, const QCborMap &request,
                Net::MessageWriter &answer)
{
    const ProviderDef &provider = providerOf(request);
    const QSet<qint64> users = accessibleUsers(db.handle(), session.userId());
    QueryContext context = contextOf(server, session);
    if (provider.userParam) {
        const Net::ParamList params = Net::ParamList::fromCbor(request.value(Net::Key::Params));
        const Net::Param *userid = params.find(u"userid");
        if (!userid || userid->isNull())
            throw ServerError(QStringLiteral("Parameter userid missing"));
        context.userParam = userid->asInteger();
        checkUser(users, context.userParam, QStringLiteral("userid"));
    }
    const bool registers = request.contains(Net::Key::Filter);
    const QString filter = request.value(Net::Key::Filter).toString();
    if (registers)
        checkFilter(provider, filter, users);

    const QString sql = request.value(Net::Key::Sql).toString();
    if (!sql.trimmed().isEmpty()) {
        StatementPtr stmt = prepareClientSelect(db.handle(), sql);
        bindParams(stmt.get(), request);
        writeDataset(answer, stmt.get(), provider.fields, ownedRowsOnly(stmt.get(), users));
    } else {
        StatementPtr stmt = prepareQuery(db.handle(), provider.selectSql, context);
        writeDataset(answer, stmt.get(), provider.fields);
    }
    if (registers)
        session.setProviderFilter(qualifiedName(provider), filter);
}

void handleSql(Database &db, Session &session, const QCborMap &request, Net::MessageWriter &answer)
{
    StatementPtr stmt = prepareClientSelect(db.handle(), request.value(Net::Key::Sql).toString());
    bindParams(stmt.get(), request);
    const QSet<qint64> users = accessibleUsers(db.handle(), session.userId());
    writeDataset(answer, stmt.get(), nullptr, ownedRowsOnly(stmt.get(), users));
}

QCborMap handleBlob(Database &db, Session &session, const QCborMap &request)
{
    StatementPtr stmt = prepareClientSelect(db.handle(), request.value(Net::Key::Sql).toString());
    const QSet<qint64> users = accessibleUsers(db.handle(), session.userId());
    const RowPredicate visible = ownedRowsOnly(stmt.get(), users);
    QCborValue value(nullptr);
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        if (visible && !visible(stmt.get()))
            continue;
        const int type = sqlite3_column_type(stmt.get(), 0);
        value = columnValue(stmt.get(), 0,
                            type == SQLITE_BLOB ? Net::DataType::Blob : Net::DataType::Memo);
        break;
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw ServerError(QString::fromUtf8(sqlite3_errmsg(db.handle())));
    QCborMap answer;
    answer.insert(Net::Key::Value, value);
    return answer;
}

QCborMap handleRegister(Database &db, Session &session, const QCborMap &request)
{
    const ProviderDef &provider = providerOf(request);
    const QString filter = request.value(Net::Key::Filter).toString();
    checkFilter(provider, filter, accessibleUsers(db.handle(), session.userId()));
    session.setProviderFilter(qualifiedName(provider), filter);
    return {};
}

QStringList fieldNamesOf(const QCborValue &fields)
{
    QStringList names;
    for (const QCborValue &f : fields.toArray()) {
        // A field definition [name, type, size, key], or just the name.
        const QCborValue name = f.isArray() ? f.toArray().at(0) : f;
        if (!name.isString())
            throw ServerError(QStringLiteral("Malformed field list"));
        names.append(name.toString());
    }
    return names;
}

QCborMap handleApply(AppServer &server, Database &db, Session &session, const QCborMap &request)
{
    const ProviderDef &provider = providerOf(request);
    const QStringList fieldNames = fieldNamesOf(request.value(Net::Key::Fields));
    QList<Change> changes;
    for (const QCborValue &c : request.value(Net::Key::Changes).toArray()) {
        const QCborMap map = c.toMap();
        const QString op = map.value(Net::Key::Op).toString();
        if (op.size() != 1 || !QStringLiteral("iud").contains(op))
            throw ServerError(QStringLiteral("Unknown change operation \"%1\"").arg(op));
        Change change;
        change.op = op.at(0).toLatin1();
        change.oldRow = map.value(Net::Key::Old).toArray();
        change.newRow = map.value(Net::Key::New).toArray();
        changes.append(change);
    }
    ApplySession applySession;
    applySession.context = contextOf(server, session);
    applySession.users = accessibleUsers(db.handle(), session.userId());
    const ApplyResult result =
        applyChanges(db.handle(), provider, applySession, fieldNames, changes);

    QCborArray rows;
    for (const QCborValue &row : result.answerRows)
        rows.append(row);
    QCborMap answer;
    answer.insert(Net::Key::Rows, rows);
    broadcastChangedRows(server, provider, result.changedRows);
    return answer;
}

} // namespace

void registerDataHandlers(AppServer &server, Database &db)
{
    AppServer *s = &server;
    Database *d = &db;
    server.addStreamingHandler(Net::Msg::Open, [s, d](Session &session, const QCborMap &request,
                                                      Net::MessageWriter &answer) {
        handleOpen(*s, *d, session, request, answer);
    });
    server.addStreamingHandler(
        Net::Msg::Sql, [d](Session &session, const QCborMap &request, Net::MessageWriter &answer) {
            handleSql(*d, session, request, answer);
        });
    server.addHandler(Net::Msg::Blob, [d](Session &session, const QCborMap &request) {
        return handleBlob(*d, session, request);
    });
    server.addHandler(Net::Msg::Register, [d](Session &session, const QCborMap &request) {
        return handleRegister(*d, session, request);
    });
    server.addHandler(Net::Msg::Apply, [s, d](Session &session, const QCborMap &request) {
        return handleApply(*s, *d, session, request);
    });
}

} // namespace Server
