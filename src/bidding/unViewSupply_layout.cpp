// The catalogue's layout files (".ind", the grid's arrangement) and filter files (".flt", the
// catalogue choice).

#include "bidding/unViewSupply.h"

#include "data/runlogged.h"
#include "data/unMoxIni.h"
#include "platform/sys/appfolder.h"
#include "platform/ui/datagrid.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QRadioButton>

#include <stdexcept>

namespace {

// The layout file used when a caller passes an empty name.
const char *const DefaultLayoutName = "layoutV3000.ind";

} // namespace

QString TfrmViewSupply::DefaultLayoutFile()
{
    return Sys::besideExecutable(QString::fromLatin1(DefaultLayoutName));
}

// Without a name and without the default file, the designed arrangement stays. A named file that
// cannot be restored throws inside RunLogged. After a load, the columns are bound and aligned
// again and all groups are expanded.
void TfrmViewSupply::LoadGridLayout(const QString &FileName)
{
    RunLogged(QStringLiteral("TfrmViewSupply.LoadGridLayout"), [&] {
        const QString file = FileName.isEmpty() ? DefaultLayoutFile() : FileName;
        QString error;
        if (!QFileInfo::exists(file) && FileName.isEmpty())
            return; // the designed arrangement until the first save
        if (!cxGridSupplyDBTableView1->restoreLayout(file, &error))
            throw std::runtime_error(error.toStdString());
        bindColumns();
        alignAmounts();
        cxGridSupplyDBTableView1->expandAll();
    });
}

void TfrmViewSupply::SaveGridLayout(const QString &FileName)
{
    // A failed save throws its error text inside RunLogged.
    RunLogged(QStringLiteral("TfrmViewSupply.SaveGridLayout"), [&] {
        QString error;
        if (!cxGridSupplyDBTableView1->saveLayout(
                FileName.isEmpty() ? DefaultLayoutFile() : FileName, &error))
            throw std::runtime_error(error.toStdString());
    });
}

// When both keys are true, the later setChecked wins and the hidden bids choice is selected. When
// neither is true, the choice stays as it was, and the filter is applied either way.
void TfrmViewSupply::LoadFilter(const QString &FileName)
{
    RunLogged(QStringLiteral("TfrmViewSupply.LoadFilter"), [&] {
        if (!QFileInfo::exists(FileName))
            return;
        TMoxIni file;
        file.SetFileName(FileName);
        file.SetSection(QStringLiteral("AANVOERFILTER"));
        if (file.ReadBool(QStringLiteral("actief")))
            rzrbFilterActieveCataloog->setChecked(true);
        if (file.ReadBool(QStringLiteral("biedingen")))
            rzrbFilterBoden->setChecked(true);
        ApplySupplyFilter();
    });
}

void TfrmViewSupply::acIndelingExecute()
{
    QFileDialog *dialog = fileDialog(OpenDialog1, "OpenDialog1", FileUse::Open);
    dialog->setWindowTitle(QStringLiteral("FILTER/INDELING LADEN"));
    dialog->setNameFilters(
        {QStringLiteral("Tabel indeling (*.ind)"), QStringLiteral("Aanvoer/blok filter (*.flt)")});
    dialog->setDefaultSuffix(QStringLiteral("flt"));
    if (dialog->exec() != QDialog::Accepted)
        return;
    const QString fileName = dialog->selectedFiles().value(0);
    // The extension is upper-cased, so ".Ind" loads as a layout. Any other extension, or no file
    // name, does nothing.
    const QString extension = QFileInfo(fileName).suffix().toUpper();
    if (extension == QLatin1String("IND"))
        LoadGridLayout(fileName);
    else if (extension == QLatin1String("FLT"))
        LoadFilter(fileName);
}

void TfrmViewSupply::acSaveIndelingExecute()
{
    QFileDialog *dialog = fileDialog(SaveDialog1, "SaveDialog1", FileUse::Save);
    dialog->setDefaultSuffix(QStringLiteral("ind"));
    dialog->setNameFilter(QStringLiteral("Tabel indeling (*.ind)"));
    if (dialog->exec() != QDialog::Accepted)
        return;
    // An empty selection saves nothing.
    const QString fileName = dialog->selectedFiles().value(0);
    if (!fileName.isEmpty())
        SaveGridLayout(fileName);
}

void TfrmViewSupply::FillLayoutMenu(const QString &Folder)
{
    pmLayout->clear();
    // In the order the file system lists them. The item keeps its file name apart from its
    // caption, so that an "&" in a name neither becomes an accelerator nor changes the path.
    const QStringList names = QDir(Folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : names) {
        // The match looks anywhere in the name, so "old.ind.bak" is listed too.
        if (!name.contains(QLatin1String(".ind")))
            continue;
        QAction *item = pmLayout->addAction(QString(name).replace(u'&', QLatin1String("&&")));
        const QString path = QDir(Folder).filePath(name);
        connect(item, &QAction::triggered, this, [this, path] { LayoutMenuItemClick(path); });
    }
}

// Loads the chosen file with the same rules as an explicit layout name.
void TfrmViewSupply::LayoutMenuItemClick(const QString &FileName)
{
    LoadGridLayout(FileName);
}
