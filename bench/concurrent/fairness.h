#pragma once

#include <QString>

namespace Bench {

// 36 sessions send the heaviest client SQL without pause, in four attacks each on a server
// started afresh: of one account or of the 35 demo accounts but the witness's, kept open or each
// statement from a fresh login. Meanwhile, from the attack's first moment, the witness (a user
// who read before) times his own small request for `ms` and a fresh login every second: their
// median and worst wait, and the server's memory before and at its peak.
int runHeavy(const QString &db, int lots, int ms);

// 36 sessions (of the 35 accounts, then of one account) log in, pipeline 60 heaviest
// statements each and never read their answers: the server's memory before, at its peak, and in
// the 10 s after they close, when the server has closed them; another session's small requests
// and fresh logins meanwhile.
int runUnread(const QString &db, int lots);

} // namespace Bench
