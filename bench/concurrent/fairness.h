#pragma once

#include <QString>

namespace Bench {

// 36 sessions (one per demo account) send the heaviest client SQL without pause while another
// session times its own small requests for `ms` and fresh logins come in: their median and worst
// wait, and the server's memory before and at its peak.
int runHeavy(const QString &db, int lots, int ms);

// 36 sessions pipeline 60 heaviest statements each and never read their answers: the server's
// memory before, at its peak, and in the 10 s after they close, when the server has closed them;
// another session's small requests and fresh logins meanwhile.
int runUnread(const QString &db, int lots);

} // namespace Bench
