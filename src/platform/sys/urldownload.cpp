/*
 * Downloads one URL into a file and returns only when the transfer has ended. The body is streamed
 * into a QSaveFile on each readyRead while a local event loop waits for the reply to finish. The
 * outcome is then checked in a fixed order, and the file is either committed or cancelled with a
 * DownloadError. The manager, the reply and the file all live on the stack of this call.
 */
#include "platform/sys/urldownload.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

#include <memory>

namespace Sys {

void downloadUrlToFile(const QUrl &url, const QString &targetPath, const DownloadProgress &progress,
                       int stallTimeoutMs)
{
    // Checked before the target is opened, so a bad URL touches no file.
    if (!url.isValid() || url.isRelative())
        throw DownloadError("not an absolute location: " + url.toString().toStdString());

    QSaveFile file(targetPath);
    if (!file.open(QIODevice::WriteOnly))
        throw DownloadError("cannot write " + targetPath.toStdString() + ": " +
                            file.errorString().toStdString());

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // The transfer is aborted when no data moves for that long, not after a total time.
    request.setTransferTimeout(stallTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // The reply is owned here and, being declared after the manager, is deleted before it.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));

    qint64 received = 0;
    bool writeFailed = false;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
        const QByteArray chunk = reply->readAll();
        received += chunk.size();
        // The first short write aborts the transfer; any later chunk still counts in received, and
        // the flag stays set.
        if (file.write(chunk) != chunk.size() && !writeFailed) {
            writeFailed = true;
            reply->abort();
        }
    });
    if (progress) {
        QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                         [&progress](qint64 done, qint64 total) {
                             try {
                                 progress(done, total);
                             } catch (...) {
                                 // The caller's display must not break the transfer.
                             }
                         });
    }

    // Timer and socket events that were queued run while we wait here; no dataset call is under
    // way meanwhile, so no dataset changes under a caller. User input waits for the end.
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop is entered only while the reply still runs, because a finished reply sends no
    // further finished signal.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    // Bytes that arrived with the last event but were not taken by readyRead are written here.
    if (reply->bytesAvailable() > 0) {
        const QByteArray rest = reply->readAll();
        received += rest.size();
        writeFailed = writeFailed || file.write(rest) != rest.size();
    }

    // cancelWriting() drops the temporary file and makes the target stay as it was.
    auto fail = [&file](const std::string &message) {
        file.cancelWriting();
        throw DownloadError(message);
    };
    // Write errors are checked first, so an abort caused by a full disk reports the disk rather
    // than the abort.
    if (writeFailed)
        fail("cannot write " + targetPath.toStdString() + ": " + file.errorString().toStdString());
    if (reply->error() != QNetworkReply::NoError)
        fail(reply->errorString().toStdString());
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Only a reply that carries an HTTP status is checked; other schemes have none.
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
        fail("HTTP status " + std::to_string(status.toInt()));
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // A body announced as 1000 bytes with 900 received fails as "incomplete: 900 of 1000 bytes".
    if (length.isValid() && length.toLongLong() != received)
        fail("incomplete: " + std::to_string(received) + " of " +
             std::to_string(length.toLongLong()) + " bytes");
    // An empty body fails even with status 200.
    if (received == 0)
        fail("nothing received");
    if (!file.commit())
        throw DownloadError("cannot write " + targetPath.toStdString() + ": " +
                            file.errorString().toStdString());
}

} // namespace Sys
