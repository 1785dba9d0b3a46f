#pragma once

#include <QString>

#include <exception>
#include <utility>

// Runs handler and swallows whatever it raises, logging "Name : message" (the message empty for a
// failure that is no std::exception) to the local log. True when the handler ran through.
template<typename Handler>
bool RunLogged(const QString &Name, Handler &&handler) noexcept;

// Logs "Name : message" for the exception being handled; call only inside a catch block.
void LogCurrentFailure(const QString &Name) noexcept;

template<typename Handler>
bool RunLogged(const QString &Name, Handler &&handler) noexcept
{
    try {
        handler();
        return true;
    } catch (...) {
        LogCurrentFailure(Name);
        return false;
    }
}

// Runs handler and swallows whatever it raises, without a log: for handlers that the design lets
// end quietly. True when the handler ran through.
template<typename Handler>
bool RunQuiet(Handler &&handler) noexcept
{
    try {
        handler();
        return true;
    } catch (...) {
        return false;
    }
}

// A window's handler run under the guard, for addCommand and connect, so that the handler is its
// body: a failure is logged under Name (LoggedHandler) or ends quietly (QuietHandler). The
// handler's arguments are the signal's.
template<typename Object, typename Class, typename... Args>
auto LoggedHandler(const QString &Name, Object *object, void (Class::*method)(Args...))
{
    return [Name, object, method](Args... args) {
        RunLogged(Name, [&] { (object->*method)(std::forward<Args>(args)...); });
    };
}

template<typename Object, typename Class, typename... Args>
auto QuietHandler(Object *object, void (Class::*method)(Args...))
{
    return [object, method](Args... args) {
        RunQuiet([&] { (object->*method)(std::forward<Args>(args)...); });
    };
}
