// An "apply" request's CBOR, decoded and applied as the handler does, by a buyer to a copy of the
// demo database. Refusals are std::exceptions that the handler answers; nothing else may leave.
#include "server/db/demodatabase.h"

#include "core/links.h"
#include "providers/applyrequest.h"
#include "providers/applyupdates.h"
#include "providers/providers.h"

#include "platform/net/errors.h"
#include "platform/net/frame.h"
#include "platform/net/messages.h"
#include "platform/rtl/datetime.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace {

constexpr qint64 buyer = 1; // the first demo buyer

sqlite3 *database()
{
    static TestDb::DbPtr db = TestDb::demoCopy();
    return db.get();
}

} // namespace

// The demo database takes seconds to fill: before the first input, not against its time.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    database();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const QCborMap message = Net::decodeMessage(
            QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
        const Providers::ProviderDef *provider =
            Providers::findProvider(message.value(Net::Key::Provider).toString());
        if (!provider)
            return 0;
        const Providers::ApplyRequest request = Providers::decodeApplyRequest(message);
        Providers::ApplySession session;
        session.context.sessionUser = buyer;
        session.context.catalogDate = Rtl::DateTime::fromDate(TestDb::catalogDate).days;
        session.users = Server::actingUsers(database(), buyer);
        Providers::applyChanges(database(), *provider, session, request.fieldNames,
                                request.changes);
    } catch (const std::exception &) {
    }
    return 0;
}
