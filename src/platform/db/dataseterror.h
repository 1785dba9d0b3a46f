#pragma once

#include <QString>

#include <stdexcept>

namespace Db {

// A failure of a dataset operation: bad input, a missing field, or the server's error text.
class DataSetError : public std::runtime_error
{
public:
    explicit DataSetError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}

    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace Db
