#include "core/request.h"

namespace Server {

Request::Request(SessionInfo session, QCborMap message, ServerState state, const Limits &limits,
                 Database &db, std::function<std::shared_ptr<Database>()> clientDatabase)
    : m_session(std::move(session))
    , m_message(std::move(message))
    , m_state(std::move(state))
    , m_limits(limits)
    , m_db(db)
    , m_clientDatabase(std::move(clientDatabase))
{}

} // namespace Server
