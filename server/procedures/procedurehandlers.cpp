/*
 * Serves the "exec" request: the name in the message picks a procedure body, the decoded
 * parameters plus the session's user, level, limits, catalogue date and auction phase go into a
 * Procedures::Call, and the body fills that call's answer, which is copied into the reply.
 * Procedures that change data run inside one transaction and ask for write access.
 */
#include "core/appserver.h"
#include "core/database.h"
#include "core/hooks.h"
#include "core/request.h"
#include "core/servererror.h"
#include "platform/net/errors.h"
#include "platform/net/messages.h"
#include "procedures/procedurecall.h"
#include "procedures/procedures.h"

// The "exec" request: runs one stored procedure for the session's user.
namespace Server {

namespace {

QString procedureName(const QCborMap &request)
{
    return request.value(Net::Key::Procedure).toString();
}

} // namespace

void registerProcedureHandlers(AppServer &server, Database &)
{
    server.addHandler(
        Net::Msg::Exec,
        [](Request &request, Net::MessageWriter &answer) {
            const QString name = procedureName(request.message());
            const Procedures::Procedure procedure = Procedures::findProcedure(name);
            // An unknown name is refused with at most 80 of its characters echoed back.
            if (!procedure)
                throw ServerError(QStringLiteral("Onbekende procedure: %1").arg(name.left(80)));
            Net::ParamList params;
            try {
                params = Net::ParamList::fromCbor(request.message().value(Net::Key::Params));
            } catch (const std::exception &e) {
                throw ServerError(QStringLiteral("Ongeldige parameters: %1").arg(e.what()));
            }
            Procedures::Call call(request.db(), request.session().userId, std::move(params),
                                  request.state().catalogDate.days);
            call.setPhase(Providers::phaseOf(request.state()));
            call.setUserLevel(request.session().userLevel);
            call.setLimits(request.limits());
            const bool changes = Procedures::changesData(name);
            // A procedure that changes data does so completely or not at all.
            std::optional<Transaction> transaction;
            if (changes)
                transaction.emplace(request.db());
            // A parameter error raised by the body reaches the client with its own message; on any
            // throw the commit below is skipped.
            try {
                procedure(call);
            } catch (const Net::ParamError &e) {
                throw ServerError(e.message());
            }
            if (transaction)
                transaction->commit();
            const QCborMap fields = call.answer();
            for (auto f = fields.constBegin(); f != fields.constEnd(); ++f)
                answer.add(f.key().toString(), f.value());
        },
        [](const QCborMap &request) {
            // Access is chosen from the name alone, by the same test that decides on the
            // transaction above.
            return Procedures::changesData(procedureName(request)) ? Access::Write : Access::Read;
        });
}

} // namespace Server
