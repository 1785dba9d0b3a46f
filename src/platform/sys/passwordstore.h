#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace Sys {

// The desktop's store for secrets, reached by a key. Implementations: KeychainPasswordStore (the
// real store through QtKeychain) and MemoryPasswordStore (tests).
class PasswordStore
{
public:
    // ok is false when the store did not take the request; error then says why.
    using Done = std::function<void(bool ok, const QString &error)>;

    virtual ~PasswordStore() = default;

    // The secret saved under key; nullopt when none is saved or no store answers. Waits for the
    // store's answer (it answers at once with an error where none runs).
    virtual std::optional<QString> readPassword(const QString &key) = 0;

    // Saves secret under key, replacing what was there. done runs once, possibly later from the
    // event loop; the caller never waits.
    virtual void writePassword(const QString &key, const QString &secret, Done done) = 0;

    // Forgets the secret under key; a key with nothing saved counts as done.
    virtual void removePassword(const QString &key, Done done) = 0;
};

} // namespace Sys
