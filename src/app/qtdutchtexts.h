#pragma once

#include <QLibraryInfo>
#include <QString>

class QCoreApplication;
class QTranslator;

// Puts Qt's own dialogs (file, print, print preview) into Dutch with Qt's translations from
// Folder (Debian's qt6-translations-l10n). Returns the installed translator, owned by App, or
// nullptr when the translations are missing: the dialogs then stay English and all else works.
QTranslator *
InstallQtDutchTexts(QCoreApplication &App,
                    const QString &Folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));
