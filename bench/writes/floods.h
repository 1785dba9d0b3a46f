#pragma once

namespace Bench {

// The writes of many users and sessions at once, against one appserver at `lots` lots:
// - another user's single bid while 10 accounts, then 30 sessions of one account, send 2,000-bid
//   applies back to back (its median and worst wait, goal < 1 s);
// - the provider broadcasts a listener gets a second while one user sends small applies back to
//   back, and whether each of his bids reached his own listening sessions;
// - the bounds: a session of one account past the bound, the new bids of a day, log rows in a
//   minute, demands of a buyer: how far one user gets and what he is told past it.
//
//   bench_writes --floods [lots]   (default 2000)
int runFloods(int lots);

} // namespace Bench
