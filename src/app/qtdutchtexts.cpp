/*
 * Loads Qt's own qtbase translations for Dutch (Netherlands) into a translator parented to the
 * application, and installs it.
 */
#include "app/qtdutchtexts.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

QTranslator *InstallQtDutchTexts(QCoreApplication &App, const QString &Folder)
{
    auto *translator = new QTranslator(&App);
    if (!translator->load(QLocale(QLocale::Dutch, QLocale::Netherlands), QStringLiteral("qtbase"),
                          QStringLiteral("_"), Folder) ||
        !QCoreApplication::installTranslator(translator)) {
        // When loading or installing fails, the translator is deleted at once instead of staying
        // behind as an unused child of App.
        delete translator;
        return nullptr;
    }
    return translator;
}
