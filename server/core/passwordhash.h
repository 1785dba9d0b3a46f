#pragma once

#include <QString>

namespace Server {

// Stored form of a password: "pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>", with a
// random 16-byte salt and a 32-byte key. The clear password is never stored nor sent.
QString hashPassword(const QString &password);
QString hashPassword(const QString &password, int iterations);
// False for a wrong password and for a stored text that is not of the form above.
bool verifyPassword(const QString &password, const QString &stored);

constexpr int DefaultPasswordIterations = 10000;

} // namespace Server
