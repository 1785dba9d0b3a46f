#pragma once

#include <gtest/gtest.h>

namespace Net {
class ClientSocket;
}

// The barrier for "nothing arrived" checks: one request on `socket` and its answer (an error
// answer, such as "Niet aangemeld" before the login, serves as well), then the delivery of every
// message that came in before that answer. A server sends in order on a connection, so whatever
// it sent before it answered has been handled once this returns, and whatever the client sent
// before has reached the server (or a tap in between). Needs a server that handles "sql" requests,
// as appserver does.
[[nodiscard]] ::testing::AssertionResult roundTrip(Net::ClientSocket &socket);
