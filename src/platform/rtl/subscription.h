#pragma once

#include <QObject>
#include <QPointer>

#include <utility>

namespace Rtl {

// The one optional subscriber of an event (Function: a std::function), tied to the life of a
// context object: once the context is destroyed the subscription is gone, so a handler never runs
// for a subscriber that no longer exists. Setting a handler replaces the one before. Without a
// context a handler lasts until it is replaced or cleared.
template<typename Function>
class Subscription
{
public:
    void set(Function handler, const QObject *context = nullptr)
    {
        m_handler = std::move(handler);
        m_context = context;
        m_bound = context != nullptr;
    }
    void clear() { set(Function()); }

    // A handler is set, and its context, where it has one, still lives.
    bool isSet() const { return m_handler && (!m_bound || m_context); }
    // The handler was set with this context, which still lives.
    bool isBoundTo(const QObject *context) const
    {
        return m_bound && context && m_context == context;
    }

    // Calls the handler when one is set; what it raises passes to the caller. It runs on a copy,
    // so a handler may replace or clear its own subscription while it runs.
    template<typename... Args>
    void operator()(Args &&...args) const
    {
        if (!isSet())
            return;
        const Function handler = m_handler;
        handler(std::forward<Args>(args)...);
    }

private:
    Function m_handler;
    QPointer<const QObject> m_context;
    bool m_bound = false;
};

} // namespace Rtl
