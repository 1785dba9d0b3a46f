#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <stdexcept>

namespace Sys {

// Bytes received so far and the total size (-1 while the server has not told it).
using DownloadProgress = std::function<void(qint64 received, qint64 total)>;

class DownloadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Fetches url into the file targetPath and returns once the transfer has ended. The bytes go to a
// new temporary file beside the target, which replaces the target only when the whole body has
// arrived; on any failure the target is left as it was. Throws DownloadError on a network error,
// an HTTP status other than 2xx, a body shorter than announced or empty, no data for
// stallTimeoutMs, or a file that cannot be written. progress, when given, is called as data
// arrives; its exceptions are ignored.
//
// Waits in a local event loop: queued timer and socket events run meanwhile, user input waits.
// Call it only when no dataset call is under way.
void downloadUrlToFile(const QUrl &url, const QString &targetPath,
                       const DownloadProgress &progress = {}, int stallTimeoutMs = 30000);

} // namespace Sys
