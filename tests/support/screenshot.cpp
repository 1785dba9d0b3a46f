#include "support/screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include <cstdio>

bool saveScreenshot(QWidget &widget, const QString &name)
{
    QString folder = qEnvironmentVariable("BRINTAL_SCREENSHOTS");
    if (folder.isEmpty())
        folder = QDir::current().filePath(QStringLiteral("screenshots"));
    if (!QDir().mkpath(folder))
        return false;
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    // What was posted before the call (layouts, a model's rows) is in the picture.
    QCoreApplication::sendPostedEvents();
    const bool saved = widget.grab().save(file);
    std::printf("screenshot: %s\n", qPrintable(QDir::toNativeSeparators(file)));
    return saved;
}
