#pragma once

#include "platform/sys/passwordstore.h"

namespace Sys {

// The desktop's password store (Secret Service, KWallet, ...) through QtKeychain. Secrets never
// fall back to a plain file: where no store answers, requests fail.
class KeychainPasswordStore final : public PasswordStore
{
public:
    // service groups the keys of one program in the store.
    explicit KeychainPasswordStore(const QString &service);

    std::optional<QString> readPassword(const QString &key) override;
    void writePassword(const QString &key, const QString &secret, Done done) override;
    void removePassword(const QString &key, Done done) override;

private:
    QString m_service;
};

} // namespace Sys
