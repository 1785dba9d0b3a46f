#pragma once

#include <QString>

#include <stdexcept>

namespace Rtl {

// The base of the platform's failures: a text meant for the user or the log, kept as it was given
// and readable through what() as UTF-8.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}

    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace Rtl
