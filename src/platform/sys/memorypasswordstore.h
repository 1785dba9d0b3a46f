#pragma once

#include "platform/sys/passwordstore.h"

#include <QHash>

namespace Sys {

// A password store held in memory, for tests; can play a store that does not answer.
class MemoryPasswordStore final : public PasswordStore
{
public:
    std::optional<QString> readPassword(const QString &key) override;
    void writePassword(const QString &key, const QString &secret, Done done) override;
    void removePassword(const QString &key, Done done) override;

    // While unavailable every request fails as where no store runs.
    void setAvailable(bool available) { m_available = available; }
    const QHash<QString, QString> &entries() const { return m_entries; }

private:
    QHash<QString, QString> m_entries;
    bool m_available = true;
};

} // namespace Sys
