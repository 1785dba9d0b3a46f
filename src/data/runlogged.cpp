/*
 * Logs the exception currently being handled under a name, reading its message by rethrowing it,
 * and lets no failure escape.
 */
#include "data/runlogged.h"

#include "data/unLocalLog.h"

void LogCurrentFailure(const QString &Name) noexcept
{
    try {
        QString message;
        try {
            throw;
        } catch (const std::exception &e) {
            message = QString::fromUtf8(e.what());
        } catch (...) {
        }
        LocalLog(Name + QStringLiteral(" : ") + message);
    } catch (...) {
    }
}
