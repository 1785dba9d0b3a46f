#pragma once

#include <QtGlobal>

namespace Server {

// Every bound the server keeps so that no client can stall the others or make it hold memory
// without end. The defaults are what `appserver` runs with; tests set short times.
struct Limits
{
    static constexpr qint64 KiB = 1024;
    static constexpr qint64 MiB = 1024 * KiB;

    // A statement of client SQL text (sql, blob, open with sql) is stopped after this long.
    int statementMs = 5000;
    // One answer as it is built (uncompressed); a larger one is refused with an error answer.
    qint64 answerBytes = 128 * MiB;
    // Inflated size of one message before an accepted login (a login is a few hundred bytes).
    qint64 loginMessageBytes = 64 * KiB;
    // Inflated size of one request after login; applies have their own bound.
    qint64 requestBytes = 1 * MiB;
    qint64 applyBytes = 32 * MiB;
    // Changes in one apply: the writer holds every other user's write while one runs. The most a
    // client sends is the bids overview making every bid of a full catalogue definitive.
    int applyRows = 2000;
    // A frame that has begun must be complete within this time.
    int frameMs = 10000;
    // Answers and broadcasts waiting for a client to read them; past this the connection closes.
    qint64 queuedBytes = 64 * MiB;
    // Past this much unread output a session's next request waits and nothing more is read from
    // it, so a client that does not read its answers holds about this much and one answer.
    qint64 outputPauseBytes = 1 * MiB;
    // Requests a session may have waiting behind the one being answered.
    int queuedRequests = 64;
    // A logged-in session silent this long is closed (the client's keep-alive is every 5 s).
    int keepAliveTimeoutMs = 30000;
    // A connection without an accepted login: the user may sit in the login dialog a while.
    int loginTimeoutMs = 15 * 60 * 1000;
    // Password checks (see LoginGuard), each counted while it runs and, when it failed, for
    // loginWindowMs: per login name over all addresses (5 a minute), per name from one network and
    // from one address (fewer, leaving checks of the name to other places), per network over all
    // names. An attempt beyond is answered at once with the time after which to send it again.
    int loginWindowMs = 60000;
    int loginChecksPerName = 5;
    int loginChecksPerNameAndNetwork = 4;
    int loginChecksPerNameAndAddress = 3;
    int loginChecksPerNetwork = 30;
    // Password checks running at once (each costs CPU); further logins wait their turn without
    // holding a read thread.
    int loginChecksAtOnce = 2;
    // Worker threads for reads; 0: one per processor core.
    int readThreads = 0;
};

} // namespace Server
