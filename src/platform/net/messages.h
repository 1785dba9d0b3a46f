#pragma once

#include <QLatin1String>

// The names of the protocol's messages and keys (docs/protocol.md), shared by the client and the
// server so that both spell them alike.
namespace Net {

// The message types, under Key::Type.
namespace Msg {
inline constexpr QLatin1String Login("login");
inline constexpr QLatin1String LoginAnswer("loginanswer");
inline constexpr QLatin1String Answer("answer");
inline constexpr QLatin1String Part("part"); // rows of an answer that follows
inline constexpr QLatin1String Broadcast("broadcast");
inline constexpr QLatin1String Coded("coded");
inline constexpr QLatin1String Terminate("terminate");
inline constexpr QLatin1String Open("open");
inline constexpr QLatin1String Apply("apply");
inline constexpr QLatin1String Register("register");
inline constexpr QLatin1String Exec("exec");
inline constexpr QLatin1String Sql("sql");
inline constexpr QLatin1String Blob("blob");
inline constexpr QLatin1String Rows("rows"); // a provider broadcast
} // namespace Msg

// The codes of coded messages, under Key::Code.
namespace Code {
inline constexpr int LimitStatus = 2; // the server's text for the status line
inline constexpr int ClientReady = 3;
inline constexpr int KeepAlive = 100; // every message is a sign of life; this one says no more
} // namespace Code

// A login that the server's limits hold is answered at once, not kept waiting: LoginResult
// LoginWait with the parameter RetryAfterMs (integer, milliseconds), after which the client
// sends the same login again by itself.
namespace Login {
inline constexpr int LoginWait = 7;
inline constexpr QLatin1String RetryAfterMs("RetryAfterMs");
} // namespace Login

namespace Key {
inline constexpr QLatin1String Type("t");
inline constexpr QLatin1String Id("id");
inline constexpr QLatin1String Error("error");
// login and loginanswer
inline constexpr QLatin1String User("user");
inline constexpr QLatin1String Password("password");
inline constexpr QLatin1String App("app");
inline constexpr QLatin1String Version("version");
inline constexpr QLatin1String Verified("verified");
// broadcast, coded and terminate
inline constexpr QLatin1String Code("code");
inline constexpr QLatin1String Text("text");
// requests
inline constexpr QLatin1String Provider("provider");
inline constexpr QLatin1String Procedure("procedure");
inline constexpr QLatin1String Params("params");
inline constexpr QLatin1String Sql("sql");
inline constexpr QLatin1String Filter("filter");
inline constexpr QLatin1String Changes("changes");
inline constexpr QLatin1String Op("op");
inline constexpr QLatin1String Old("old");
inline constexpr QLatin1String New("new");
inline constexpr QLatin1String Row("row");
// answers
inline constexpr QLatin1String Fields("fields");
inline constexpr QLatin1String Rows("rows");
inline constexpr QLatin1String Outputs("outputs");
inline constexpr QLatin1String Value("value");
} // namespace Key

// The operation of a change in an apply request or a provider broadcast, under Key::Op.
namespace Op {
inline constexpr QLatin1String Insert("i");
inline constexpr QLatin1String Update("u");
inline constexpr QLatin1String Delete("d");
} // namespace Op

} // namespace Net
