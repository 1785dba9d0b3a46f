#include "core/appserver.h"
#include "core/database.h"
#include "core/hooks.h"
#include "core/servererror.h"
#include "core/session.h"
#include "platform/net/errors.h"
#include "platform/net/messages.h"
#include "procedures/procedurecall.h"
#include "procedures/procedures.h"

// The "exec" request: runs one stored procedure for the session's user.
namespace Server {

void registerProcedureHandlers(AppServer &server, Database &db)
{
    server.addHandler(Net::Msg::Exec, [&server, &db](Session &session, const QCborMap &request) {
        const QString name = request.value(Net::Key::Procedure).toString();
        const Procedures::Procedure procedure = Procedures::findProcedure(name);
        if (!procedure)
            throw ServerError(QStringLiteral("Onbekende procedure: %1").arg(name.left(80)));
        Net::ParamList params;
        try {
            params = Net::ParamList::fromCbor(request.value(Net::Key::Params));
        } catch (const std::exception &e) {
            throw ServerError(QStringLiteral("Ongeldige parameters: %1").arg(e.what()));
        }
        Procedures::Call call(db, session.userId(), std::move(params),
                              server.state().catalogDate.days);
        // A procedure that changes data does so completely or not at all.
        Transaction transaction(db);
        try {
            procedure(call);
        } catch (const Net::ParamError &e) {
            throw ServerError(QString::fromUtf8(e.what()));
        }
        transaction.commit();
        return call.answer();
    });
}

} // namespace Server
