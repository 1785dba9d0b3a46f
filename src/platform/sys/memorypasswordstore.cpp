/*
 * Keeps passwords in a hash and reports each request at once, inside the call. While m_available
 * is false, reads give nullopt, and writes and removals leave the hash as it is and report
 * failure.
 */
#include "platform/sys/memorypasswordstore.h"

namespace Sys {

namespace {

const char notAvailable[] = "No password store available";

} // namespace

std::optional<QString> MemoryPasswordStore::readPassword(const QString &key)
{
    if (!m_available || !m_entries.contains(key))
        return std::nullopt;
    return m_entries.value(key);
}

void MemoryPasswordStore::writePassword(const QString &key, const QString &secret, Done done)
{
    if (m_available)
        m_entries.insert(key, secret);
    if (done)
        done(m_available, m_available ? QString() : QString::fromLatin1(notAvailable));
}

void MemoryPasswordStore::removePassword(const QString &key, Done done)
{
    // Removing a key that is absent still reports success.
    if (m_available)
        m_entries.remove(key);
    if (done)
        done(m_available, m_available ? QString() : QString::fromLatin1(notAvailable));
}

} // namespace Sys
