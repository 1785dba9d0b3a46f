/*
 * Pushes changed provider rows to the sessions that registered a filter on that provider. Each
 * logged-in session gets one rows message holding the changes that pass both its filter and, for
 * bids and demands, the buyer check.
 */
#include "providers/broadcasts.h"

#include "providers/providerfilter.h"

#include "core/appserver.h"
#include "core/session.h"
#include "platform/net/messages.h"

#include <QCborMap>

namespace Providers {

namespace {

QCborArray fieldsToCbor(const FieldList &fields)
{
    QCborArray out;
    // Each field goes out as [name, type name, size, key].
    for (const Net::FieldDef &f : fields)
        out.append(QCborArray{f.name, Net::dataTypeName(f.type), qint64(f.size), f.key});
    return out;
}

// The filter text the session registered for this provider, if it did.
std::optional<QString> registeredFilter(const Server::Session &session, const ProviderDef &provider)
{
    const auto &filters = session.providerFilters();
    for (auto it = filters.cbegin(); it != filters.cend(); ++it) {
        // Each registered name is resolved through findProvider and compared by identity, so any
        // name that resolves to this provider counts; the first one found is used.
        if (findProvider(it.key()) == &provider)
            return it.value();
    }
    return std::nullopt;
}

// A bid or a demand reaches only its buyer's sessions and those of his commissionair while
// their link is active.
bool ownedBySession(const Server::Session &session, const ProviderDef &provider,
                    const ProviderRow &row, const SessionUsers &users)
{
    // Providers other than bids and demands, and rows without the buyer column, are not narrowed
    // here.
    const char16_t *owner = provider.owner == Owner::Bid      ? u"biduserid"
                            : provider.owner == Owner::Demand ? u"srquserid"
                                                              : nullptr;
    if (!owner)
        return true;
    const int at = indexOfField(row.fields, QStringView(owner));
    if (at < 0)
        return true;
    // His own row needs no look at his links.
    const qint64 buyer = row.values.at(at).toInteger();
    // The users callback is only asked when the buyer is not the session's own user.
    return buyer == session.userId() || users(session).contains(buyer);
}

} // namespace

void broadcastChangedRows(Server::AppServer &server, const ProviderDef &provider,
                          const QList<ChangedRow> &rows, const SessionUsers &users)
{
    if (rows.isEmpty())
        return;
    for (Server::Session *session : server.sessions()) {
        if (!session->isLoggedIn())
            continue;
        const std::optional<QString> text = registeredFilter(*session, provider);
        if (!text)
            continue;
        QCborArray changes;
        FieldList fields;
        try {
            // The filter is parsed again for each session, against the provider's full field list.
            const ProviderFilter filter = ProviderFilter::parse(*text, *provider.fields);
            for (const ChangedRow &changed : rows) {
                if (!filter.matches(changed.row.fields, changed.row.values) ||
                    !ownedBySession(*session, provider, changed.row, users))
                    continue;
                // The message's field list is taken from the last row that matched.
                fields = changed.row.fields;
                QCborMap change;
                change.insert(Net::Key::Op, QString(QChar::fromLatin1(changed.op)));
                change.insert(Net::Key::Row, changed.row.values);
                changes.append(change);
            }
        } catch (const std::exception &) {
            // A parse or match error drops the whole session's message, including any changes
            // already gathered for it.
            continue; // a filter that no longer parses receives nothing
        }
        if (changes.isEmpty())
            continue;
        QCborMap message;
        message.insert(Net::Key::Type, Net::Msg::Rows);
        message.insert(Net::Key::Provider, qualifiedName(provider));
        message.insert(Net::Key::Fields, fieldsToCbor(fields));
        message.insert(Net::Key::Changes, changes);
        session->send(message);
    }
}

} // namespace Providers
