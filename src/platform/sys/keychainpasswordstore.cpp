/*
 * Implements PasswordStore on QtKeychain jobs, each with the insecure fallback turned off. A read
 * runs its job on the stack and spins a local event loop until the job finishes or a timeout ends
 * the wait. Writes and removals start jobs on the heap and report their result through
 * finishWith().
 */
#include "platform/sys/keychainpasswordstore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace Sys {

namespace {

constexpr int readTimeoutMs = 10000; // a store that hangs must not hang the start

void finishWith(QKeychain::Job *job, const PasswordStore::Done &done)
{
    // The job is the context of the connection, so the slot goes away together with the job.
    QObject::connect(job, &QKeychain::Job::finished, job, [done](QKeychain::Job *j) {
        // A missing entry counts as success only for a delete, so removing an unsaved key reports
        // done; any other error passes its text on.
        const bool ok =
            j->error() == QKeychain::NoError || (j->error() == QKeychain::EntryNotFound &&
                                                 qobject_cast<QKeychain::DeletePasswordJob *>(j));
        if (done)
            done(ok, ok ? QString() : j->errorString());
    });
}

} // namespace

KeychainPasswordStore::KeychainPasswordStore(const QString &service)
    : m_service(service)
{}

std::optional<QString> KeychainPasswordStore::readPassword(const QString &key)
{
    QKeychain::ReadPasswordJob job(m_service);
    // The job lives on the stack, so it must not delete itself.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // After 10 s the loop quits with finished still false, and the read gives nullopt.
    QTimer::singleShot(readTimeoutMs, &loop, &QEventLoop::quit);
    // A job that finishes inside start() has already set finished, and the check below keeps the
    // loop from waiting for a signal that was already sent.
    job.start();
    // Only what the store itself needs (D-Bus replies) runs meanwhile, not the user's input.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished || job.error() != QKeychain::NoError)
        return std::nullopt;
    return job.textData();
}

void KeychainPasswordStore::writePassword(const QString &key, const QString &secret, Done done)
{
    auto *job = new QKeychain::WritePasswordJob(m_service); // deletes itself when finished
    job->setInsecureFallback(false);
    job->setKey(key);
    job->setTextData(secret);
    finishWith(job, done);
    job->start();
}

void KeychainPasswordStore::removePassword(const QString &key, Done done)
{
    auto *job = new QKeychain::DeletePasswordJob(m_service); // deletes itself when finished
    job->setInsecureFallback(false);
    job->setKey(key);
    finishWith(job, done);
    job->start();
}

} // namespace Sys
