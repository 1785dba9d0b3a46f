/*
 * Turns an apply message into plain lists: field names in sent order, and changes with their
 * operation letter and old and new rows. Only the shape is read here; the values are checked
 * later, when the changes are applied.
 */
#include "providers/applyrequest.h"

#include "core/servererror.h"

#include "platform/net/messages.h"

#include <QCborArray>

namespace Providers {

ApplyRequest decodeApplyRequest(const QCborMap &message)
{
    ApplyRequest request;
    for (const QCborValue &f : message.value(Net::Key::Fields).toArray()) {
        // A field sent as an array takes its name from the first element.
        const QCborValue name = f.isArray() ? f.toArray().at(0) : f;
        if (!name.isString())
            throw Server::ServerError(QStringLiteral("Onleesbare veldenlijst"));
        request.fieldNames.append(name.toString());
    }
    for (const QCborValue &c : message.value(Net::Key::Changes).toArray()) {
        const QCborMap map = c.toMap();
        const QString op = map.value(Net::Key::Op).toString();
        if (op.size() != 1 || !QStringLiteral("iud").contains(op))
            throw Server::ServerError(
                QStringLiteral("Onbekende wijziging \"%1\"").arg(op.left(20)));
        Change change;
        change.op = op.at(0).toLatin1();
        change.oldRow = map.value(Net::Key::Old).toArray();
        change.newRow = map.value(Net::Key::New).toArray();
        request.changes.append(change);
    }
    return request;
}

} // namespace Providers
