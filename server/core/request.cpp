/*
 * Stores the request's parts; limits and database are held by reference and must outlive the
 * request.
 */
#include "core/request.h"

namespace Server {

Request::Request(SessionInfo session, QCborMap message, ServerState state, const Limits &limits,
                 Database &db)
    : m_session(std::move(session))
    , m_message(std::move(message))
    , m_state(std::move(state))
    , m_limits(limits)
    , m_db(db)
{}

} // namespace Server
