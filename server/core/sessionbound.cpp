#include "core/sessionbound.h"

#include "core/session.h"

namespace Server {

// Counts the user's other sessions that are not closing, skipping this one, and refuses once the
// count reaches sessionsPerUser: with a bound of 3, three others refuse, two allow.
bool sessionBoundReached(const QList<Session *> &open, const Session &session, qint64 userId,
                         const Limits &limits)
{
    qsizetype others = 0;
    for (const Session *s : open) {
        if (s != &session && !s->isClosing() && s->userId() == userId)
            ++others;
    }
    if (others < limits.sessionsPerUser)
        return false;
    qWarning("sessie %lld: aanmelding geweigerd: gebruiker %lld heeft al %lld sessies open, "
             "hoogstens %d",
             session.number(), userId, qint64(others), limits.sessionsPerUser);
    return true;
}

} // namespace Server
