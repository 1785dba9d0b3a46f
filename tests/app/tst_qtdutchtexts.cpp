/*
 * Checks that InstallQtDutchTexts turns the texts of Qt's own file dialog into Dutch, read from
 * the program's XLS save dialog. Given a folder with no translations it returns null and the
 * dialog stays English; given Qt's translations folder it returns a translator, which the test
 * removes again so later tests see English.
 */
#include "app/qtdutchtexts.h"
#include "common/xlsgridexport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The texts of the program's save dialog that the user reads.
QStringList saveDialogTexts()
{
    // The unique_ptr deletes the parentless dialog; its labels are looked up by object name and
    // its buttons through the dialog's button box.
    const std::unique_ptr<QFileDialog> dialog(NewXlsSaveDialog(nullptr));
    QStringList texts;
    for (const char *name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
        texts.append(dialog->findChild<QLabel *>(QLatin1String(name))->text());
    const auto *buttons = dialog->findChild<QDialogButtonBox *>();
    for (QPushButton *button :
         {buttons->button(QDialogButtonBox::Save), buttons->button(QDialogButtonBox::Cancel)})
        texts.append(button->text());
    return texts;
}

} // namespace

TEST(QtDutchTexts, QtsOwnDialogsSpeakDutchAndStayEnglishWithoutTheTranslations)
{
    const QStringList english = {"Look in:", "File &name:", "Files of type:", "&Save", "Cancel"};
    const QTemporaryDir empty;
    // An empty temporary folder holds no .qm file, so nothing is installed and null comes back.
    EXPECT_EQ(InstallQtDutchTexts(*qApp, empty.path()), nullptr);
    EXPECT_EQ(saveDialogTexts(), english);

    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The Dutch half is skipped where qtbase_nl.qm is absent from Qt's translations folder.
    if (!QFile::exists(folder + QStringLiteral("/qtbase_nl.qm")))
        GTEST_SKIP() << "Qt's Dutch translations are not installed (scripts/setup installs them)";
    const std::unique_ptr<QTranslator> translator(InstallQtDutchTexts(*qApp));
    ASSERT_NE(translator, nullptr);
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), "Opslaan als");
    EXPECT_EQ(saveDialogTexts(), QStringList({"Zoeken in:", "Bestands&naam:", "Bestanden van type:",
                                              "Op&slaan", "Annuleren"}));
    // The translator is removed from the application before the unique_ptr deletes it, so later
    // tests are not left with Dutch texts.
    QCoreApplication::removeTranslator(translator.get());
}
