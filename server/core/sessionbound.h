#pragma once

#include "core/limits.h"

#include <QList>

namespace Server {

class Session;

// Whether a user who may log in more than once (usrmultilogin) already has
// limits.sessionsPerUser open sessions besides `session`: a login past that is refused as one
// that is already logged in (result 4) and logged with the bound. Each session of a user adds
// to his turns at the writer and his broadcasts, so one account cannot open them without end.
bool sessionBoundReached(const QList<Session *> &open, const Session &session, qint64 userId,
                         const Limits &limits);

} // namespace Server
