/*
 * Hashes passwords with PBKDF2 over SHA-256 and a fresh 16-byte random salt, stored as text
 * "pbkdf2-sha256$iterations$salt$key" with the salt and key in base64. verifyPassword splits that
 * text, rejects any malformed field, derives the key again from the stored salt and iteration
 * count, and compares the result with the stored key.
 */
#include "core/passwordhash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace Server {

namespace {

constexpr int SaltBytes = 16;
constexpr int KeyBytes = 32;
const QLatin1String Scheme("pbkdf2-sha256");

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, KeyBytes);
}

// Compares without stopping at the first difference, so the time does not tell how much matched.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QString hashPassword(const QString &password)
{
    return hashPassword(password, DefaultPasswordIterations);
}

QString hashPassword(const QString &password, int iterations)
{
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    // The 16 salt bytes are filled as four 32-bit words from the system generator.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()),
                                          SaltBytes / int(sizeof(quint32)));
    const QByteArray key = derive(password, salt, iterations);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(Scheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool verifyPassword(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != Scheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // Bounding the stored iteration count limits how long a single verification can run.
    if (!ok || iterations < 1 || iterations > 10'000'000)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    const auto key = QByteArray::fromBase64Encoding(parts[3].toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    // Any malformed part returns false instead of throwing, so an unusable stored hash acts like a
    // wrong password.
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.size() != KeyBytes)
        return false;
    return sameBytes(derive(password, salt.decoded, iterations), key.decoded);
}

} // namespace Server
