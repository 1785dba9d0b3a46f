/*
 * A dialog for picking a cultivar from the filtered cultivar procedure list, with favourites kept
 * in an ini file beside the executable. OpenCultivarSelection creates one window on first use,
 * keeps it in a guarded static pointer and reuses it; each call sets the user-filter box, loads
 * the list if it is not open, shows the window modally and reports the choice through the full
 * cultivar table's current row. In edit mode a double-click toggles the focused cultivar as a
 * favourite, otherwise it confirms. MoxIni is shared by IsFavourite, the cell painter and
 * toggling, and the two check boxes exclude each other.
 */
#include "overviews/unCultivarSelection.h"

#include "common/openwindow.h"
#include "common/palette.h"
#include "common/unHelp.h"
#include "common/unProgress.h"
#include "common/unWarningMessage.h"
#include "data/runlogged.h"
#include "data/unDataSetRoutines.h"
#include "data/unLocalLog.h"
#include "data/unMoxIni.h"
#include "data/unclientdatamodule.h"
#include "overviews/cultivarfavourites.h"
#include "platform/db/clientdataset.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/gridcolumntable.h"
#include "platform/ui/griddatasetlink.h"
#include "platform/ui/panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QTextEdit>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kFrameWidth = 2; // pixels
constexpr int kRowHeight = 30; // pixels of the search row and of the info row

// The info row shows kSelectText normally and kEditText while FILTER WIJZIGEN is checked;
// cbFilterUpdateClick switches between them.
const QString kSelectText = QStringLiteral("DUBBEL-KLIK = CULTIVAR SELECTEREN");
const QString kEditText =
    QStringLiteral("DUBBEL-KLIK = CULTIVAR TOEVOEGEN (OF VERWIJDEREN) AAN SELECTIE");

QPointer<TfrmCultivarSelection> &cachedWindow()
{
    // QPointer turns null by itself when the window is deleted, so a destroyed window is built
    // again on the next open.
    static QPointer<TfrmCultivarSelection> window;
    return window;
}

DialogFrame::Design design()
{
    return DialogFrame::titledBox(TfrmCultivarSelection::kSize, kFrameWidth);
}

Db::ClientDataSet &cultivarList()
{
    // Every access goes through the data module, so the grid model, the filter and the search all
    // work on one dataset.
    return dmXBQClient->spGetFilteredCultivars();
}

bool favouritesFileExists()
{
    // The favourites exist only as this file; acDeleteFilterExecute removes them all by deleting
    // it.
    return QFile::exists(CultivarFavourites::filePath());
}

// The help text of F3, line by line.
QString helpText()
{
    // The lines are joined with CR LF before they go into the help window's text.
    return QStringList{
        QStringLiteral("Wanneer u een eigen cultivar filter wilt aanmaken:"),
        QString(),
        QStringLiteral("1. Klik op \"Filter wijzigen\""),
        QStringLiteral("2. Dubbel-Klik op de gewenste cultivar in de lijst, geselecteerde "
                       "cultivars zijn geel van kleur"),
        QStringLiteral("3. Nadat u alle cultivars heeft geselecteerd, kiest u voor \"Gebuikers "
                       "Filter\""),
        QString(),
        QStringLiteral("Standaard zal het cultivar selectie scherm vanaf dan worden geopend met "
                       "de laatst aangemaakte cultivar selectie als actieve filter."),
        QString(),
        QStringLiteral("Wanneer u een keuze wilt maken uit een lijst van alle cultivars kunt u de "
                       "filter uitschakelen door \"Gebruikers Filter\" te deactiveren."),
    }
        .join(QLatin1String("\r\n"));
}

} // namespace

TfrmCultivarSelection::TfrmCultivarSelection(QWidget *parent)
    : DialogFrame(design(), parent)
{
    // Called on the DataGrid class rather than on cxCultivar, before any grid of this window is
    // made.
    DataGrid::setGroupByBoxText(QStringLiteral("Sleep de kolommen naar hier om te groeperen"));
    DataGrid::setCustomizeCaption(QStringLiteral("Aanpassen"));
    // Order matters: addCommands places buttons beside btnCancel, and bindData connects signals of
    // widgets that buildControls creates.
    buildControls();
    addCommands();
    bindData();
}

void TfrmCultivarSelection::buildControls()
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("SELECTEER CULTIVAR"));
    pnlTitle->setCaption(QStringLiteral("SELECTEER CULTIVAR"));
    // MoxIni is parented to the window; IsFavourite and ToggleCultivarFavourite point it at the
    // favourites file when they need it.
    MoxIni = new TMoxIni(this);

    QVBoxLayout *column = DialogFrame::content();
    QWidget *content = column->parentWidget();
    content->setFont(Palette::arial(Palette::FieldPixels, true));

    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(8, 4, 8, 4);
    lblSearch = new QLabel(QStringLiteral("F11 : ZOEK CULTIVAR"), content);
    edCultivar = new QLineEdit(content);
    edCultivar->setFixedWidth(220);
    edCultivar->setProperty("focusColor", Palette::FocusYellow);
    // The window filters the edit's keys so that Down moves into the grid, see eventFilter.
    edCultivar->installEventFilter(this);
    cbUserFilter = new QCheckBox(QStringLiteral("GEBRUIKERS FILTER"), content);
    cbFilterUpdate = new QCheckBox(QStringLiteral("FILTER WIJZIGEN"), content);
    for (QCheckBox *box : {cbUserFilter, cbFilterUpdate})
        box->setFocusPolicy(Qt::ClickFocus); // skipped by Tab
    searchRow->addWidget(lblSearch);
    searchRow->addWidget(edCultivar);
    searchRow->addSpacing(16);
    searchRow->addWidget(cbUserFilter);
    searchRow->addWidget(cbFilterUpdate);
    searchRow->addStretch(1);
    column->addLayout(searchRow);

    lblInfo = new QLabel(kSelectText, content);
    lblInfo->setFixedHeight(kRowHeight);
    lblInfo->setContentsMargins(8, 0, 8, 0);
    column->addWidget(lblInfo);

    cxCultivar = new DataGrid(content);
    cxCultivar->setFont(Palette::arial(Palette::FieldPixels));
    cxCultivar->setGroupByBoxVisible(false);
    cxCultivar->setFilterBoxVisible(false);
    cxCultivar->setFitToWidth(true);
    // Fit to width shares the width among the three columns, and the horizontal scroll bar stays
    // off.
    cxCultivar->view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GridStyles styles = cxCultivar->styles();
    styles.evenRow = Qt::white;
    styles.oddRow = Palette::color(Palette::RowGrey);
    styles.selectedRow = palette().color(QPalette::Highlight);
    styles.selectedText = Qt::white;
    cxCultivar->setStyles(styles);
    addGridColumns(cxCultivar,
                   {
                       {QStringLiteral("CULTIVAR"), QStringLiteral("cltdescription"), 300},
                       {QStringLiteral("GROEP"), QStringLiteral("sexdescription"), 150},
                       {QStringLiteral("INDELING"), QStringLiteral("dvsdescription"), 150},
                   });
    // Both the grid and its inner view are filtered, and eventFilter checks either one for
    // Backspace.
    cxCultivar->installEventFilter(this);
    cxCultivar->view()->installEventFilter(this);
    column->addWidget(cxCultivar, 1);

    pmCultivar = new QMenu(this);
    miToggleFavourite =
        pmCultivar->addAction(QStringLiteral("TOEVOEGEN/VERWIJDEREN GEBRUIKERS FILTER"));
    // The popup's single item toggles the current row, as a double-click does in edit mode.
    connect(miToggleFavourite, &QAction::triggered, this,
            QuietHandler(this, &TfrmCultivarSelection::ToggleCultivarFavourite));
    cxCultivar->setPopupMenu(pmCultivar);
}

void TfrmCultivarSelection::addCommands()
{
    // The index is taken before inserting, so Info lands where btnCancel stood and Delete filter
    // right after it, both ahead of Cancel.
    const int beforeCancel = tbBranchMarket->indexOf(btnCancel);
    acInfo = addCommand(ActionList1, nullptr,
                        {QStringLiteral("F3 : INFO"), {QKeySequence(Qt::Key_F3)}, {}}, this,
                        QuietHandler(this, &TfrmCultivarSelection::acInfoExecute));
    acDeleteFilter = addCommand(
        ActionList1, nullptr,
        {QStringLiteral("F4 : GEBRUIKERS FILTER VERWIJDEREN"), {QKeySequence(Qt::Key_F4)}, {}},
        this, QuietHandler(this, &TfrmCultivarSelection::acDeleteFilterExecute));
    btnInfo = tbBranchMarket->insertButton(beforeCancel, acInfo);
    btnDeleteFilter = tbBranchMarket->insertButton(beforeCancel + 1, acDeleteFilter);
    // F11 and Return have no caption and get no toolbar button, so they act only as shortcuts;
    // unlike the others they connect without QuietHandler.
    acSelectionFocus =
        addCommand(ActionList1, nullptr, {QString(), {QKeySequence(Qt::Key_F11)}, {}}, this,
                   &TfrmCultivarSelection::acSelectionFocusExecute);
    acEnter = addCommand(ActionList1, nullptr, {QString(), {QKeySequence(Qt::Key_Return)}, {}},
                         this, &TfrmCultivarSelection::enterPressed);
}

void TfrmCultivarSelection::bindData()
{
    // The model reads cultivarList() directly, so each reopen by ApplyCultivarFilter shows in the
    // grid.
    dsCultivars = new Db::DataSetModel(&cultivarList(), this);
    linkGridToDataSet(cxCultivar, dsCultivars);
    connect(cxCultivar, &DataGrid::doubleClicked, this, [this](const GridHit &hit) {
        // Only a hit on a data row selects or toggles; other double-clicks are ignored.
        if (hit.row.isData())
            cxCultivarDblClick();
    });
    connect(edCultivar, &QLineEdit::textChanged, this,
            QuietHandler(this, &TfrmCultivarSelection::edCultivarChange));
    connect(cbUserFilter, &QCheckBox::toggled, this,
            QuietHandler(this, &TfrmCultivarSelection::cbUserFilterClick));
    connect(cbFilterUpdate, &QCheckBox::toggled, this,
            QuietHandler(this, &TfrmCultivarSelection::cbFilterUpdateClick));
    // Favourites stand out in yellow while the whole list shows; the selected row keeps black
    // text so that the yellow stays readable.
    cxCultivar->setCellStyleHandler([this](const GridCellInfo &cell, GridCellStyle &style) {
        RunQuiet([&] {
            // While the user filter is checked, no row is coloured.
            if (cbUserFilter->isChecked())
                return;
            const int id = cxCultivar->value(cell.sourceRow, QStringLiteral("cltid")).toInt();
            if (id > 0 && IsFavourite(id))
                style.background = Palette::color(Palette::FavouriteYellow);
            // Black text is forced only once IsFavourite has pointed MoxIni at the favourites
            // file, that is after the file was found or written.
            if (cell.selected && MoxIni->FileName() == CultivarFavourites::filePath())
                style.text = Qt::black;
        });
    });
}

bool TfrmCultivarSelection::IsFavourite(int CultivarID) const
{
    // MoxIni is pointed at the file only when it is not already, and only if the file exists;
    // without the file no cultivar counts as a favourite.
    if (MoxIni->FileName() != CultivarFavourites::filePath()) {
        if (!favouritesFileExists())
            return false;
        MoxIni->SetFileName(CultivarFavourites::filePath());
        MoxIni->SetSection(CultivarFavourites::Section);
    }
    // A key is a favourite when it reads as an integer above 0, as the 1 that
    // ToggleCultivarFavourite writes.
    return MoxIni->ReadInteger(QString::number(CultivarID)) > 0;
}

void TfrmCultivarSelection::showEvent(QShowEvent *event)
{
    DialogFrame::showEvent(event);
    // Only shows that the program asks for, not those coming from the window system, clear and
    // focus the search edit, so each open starts with an empty search.
    if (!event->spontaneous())
        FormShow();
}

void TfrmCultivarSelection::FormShow()
{
    try {
        edCultivar->clear();
        edCultivar->setFocus();
    } catch (const std::exception &e) {
        LocalLog(QStringLiteral("TfrmCultivarSelection.FormShow : ") + QString::fromUtf8(e.what()));
    }
}

void TfrmCultivarSelection::ApplyCultivarFilter()
{
    Db::ClientDataSet &list = cultivarList();
    // The progress starts at 0 of 1 and is set to 1 of 1 after the reload.
    ShowProgress(1, 0, QStringLiteral("Cultivar filter wordt toegepast..."));
    RunQuiet([&] {
        // Controls stay detached while the dataset closes and reopens; the scope guard attaches
        // them again even if open throws.
        list.disableControls();
        const auto resume = qScopeGuard([&] { list.enableControls(); });
        list.close();
        QString ids;
        // With the box unchecked or no favourites file, @IdList is set empty; with it checked,
        // keys 12 and 7 in section Filters give "(12, 7)", and keys that name no id also give an
        // empty list.
        if (cbUserFilter->isChecked() && favouritesFileExists()) {
            TMoxIni file;
            file.SetFileName(CultivarFavourites::filePath());
            ids = CultivarFavourites::idList(
                file.ReadSection(CultivarFavourites::Section).value_or(QStringList()));
        }
        list.params().paramByName(u"@IdList").setString(ids);
        list.open();
    });
    cxCultivar->update();
    ShowProgress(1, 1, QString());
}

void TfrmCultivarSelection::edCultivarChange()
{
    // An emptied or blank edit leaves the grid on its current row rather than searching for
    // nothing.
    const QString text = edCultivar->text().trimmed();
    if (text.isEmpty())
        return;
    // Painting is held during the locate, and the guard resumes it on any exit.
    cxCultivar->beginUpdate();
    const auto thaw = qScopeGuard([&] { cxCultivar->endUpdate(); });
    LocateKey(&cultivarList(), QStringLiteral("cltdescription"), text);
}

int TfrmCultivarSelection::focusedCultivarID() const
{
    // Read from cultivarList()'s current record, not from the grid.
    return int(cultivarList().fieldByName(u"cltid").asInteger());
}

void TfrmCultivarSelection::acOKExecute()
{
    bool placed = false;
    RunQuiet([&] {
        // With the list closed there is nothing to choose, placed stays false and OK acts as
        // Cancel.
        if (!DataSetActive(&cultivarList()))
            return;
        Db::ClientDataSet &cultivars = dmXBQClient->tblCultivars();
        // Only a cultivar that the full table holds is a choice; otherwise the caller would read
        // whichever cultivar the table stood on.
        placed = cultivars.isActive() &&
                 cultivars.locate(QStringLiteral("cltid"), {focusedCultivarID()});
    });
    if (placed)
        confirm();
    else
        acCancelExecute();
}

void TfrmCultivarSelection::acInfoExecute()
{
    // The help window lives only for this call; unique_ptr deletes it after the modal show
    // returns.
    const auto help = std::make_unique<TfrmHelp>(this);
    help->reInfo->setPlainText(helpText());
    ShowStyledModal(help.get(), OpenAs::Normal);
}

void TfrmCultivarSelection::acDeleteFilterExecute()
{
    // A No leaves the file alone; the warning that no file exists comes only after the user
    // agreed.
    if (!ShowWarningMessage(
            QStringLiteral("Wenst u de volledige cultivar selectie filter te verwijderen?"), true))
        return;
    if (!favouritesFileExists()) {
        ShowWarningMessage(QStringLiteral("Geen selectie filter aanwezig"), false);
        return;
    }
    QFile::remove(CultivarFavourites::filePath());
    // Clearing MoxIni's file name makes IsFavourite look for the file again, so no row turns
    // yellow until a new favourite is written.
    MoxIni->SetFileName(QString());
    // Boxes that were checked fire their toggled handlers: the list reloads without a filter and
    // the info row goes back to kSelectText.
    cbUserFilter->setChecked(false);
    cbFilterUpdate->setChecked(false);
    cxCultivar->update();
    ShowWarningMessage(QStringLiteral("Selectie filter is verwijderd."), false);
}

void TfrmCultivarSelection::acSelectionFocusExecute()
{
    edCultivar->setFocus();
}

void TfrmCultivarSelection::cxCultivarDblClick()
{
    // In edit mode a double-click changes favourites and keeps the window open; otherwise it
    // confirms the row.
    if (cbFilterUpdate->isChecked())
        RunQuiet([this] { ToggleCultivarFavourite(); });
    else
        acOKExecute();
}

void TfrmCultivarSelection::ToggleCultivarFavourite()
{
    if (!DataSetActive(&cultivarList()))
        return;
    // MoxIni is pointed at the file on every toggle, also after acDeleteFilterExecute cleared its
    // name.
    MoxIni->SetFileName(CultivarFavourites::filePath());
    MoxIni->SetSection(CultivarFavourites::Section);
    const QString key = QString::number(focusedCultivarID());
    // A favourite's key is deleted rather than set to 0, so the section lists favourites only and
    // idList sees no removed ids.
    if (MoxIni->ReadInteger(key) > 0)
        MoxIni->DeleteKey(CultivarFavourites::Section, key);
    else
        MoxIni->WriteInteger(key, 1);
    // With the user filter on, the list reloads so that a removed favourite drops out at once.
    if (cbUserFilter->isChecked())
        ApplyCultivarFilter();
    cxCultivar->update();
}

void TfrmCultivarSelection::cbUserFilterClick()
{
    // Checking one box unchecks the other, whose handler then runs as well.
    if (cbUserFilter->isChecked())
        cbFilterUpdate->setChecked(false);
    // The list reloads on each toggle, checked or not, so that it matches the box's new state.
    ApplyCultivarFilter();
    // Focus moves only when the window is visible, since OpenCultivarSelection sets the box before
    // the window shows.
    if (isVisible()) {
        if (cbUserFilter->isChecked())
            FocusQuantumGrid(cxCultivar, cxCultivar, false, true);
        else
            edCultivar->setFocus();
    }
}

void TfrmCultivarSelection::cbFilterUpdateClick()
{
    if (cbFilterUpdate->isChecked())
        cbUserFilter->setChecked(false);
    lblInfo->setText(cbFilterUpdate->isChecked() ? kEditText : kSelectText);
}

void TfrmCultivarSelection::enterPressed()
{
    // Return confirms from the grid, jumps from the search edit into the grid and does nothing
    // elsewhere.
    if (cxCultivar->isAncestorOf(focusWidget()))
        acOKExecute();
    else if (focusWidget() == edCultivar)
        FocusQuantumGrid(cxCultivar, cxCultivar, false, true);
}

void TfrmCultivarSelection::backspaceInGrid()
{
    // Backspace in the grid edits the search as if typed there: "ROS" becomes "RO", setText runs
    // edCultivarChange and the cursor goes to the end; an empty text stays empty and only takes
    // the focus.
    QString text = edCultivar->text();
    if (!text.isEmpty())
        text.chop(1);
    edCultivar->setText(text); // searches again
    edCultivar->setFocus();
    edCultivar->setCursorPosition(int(text.size()));
}

bool TfrmCultivarSelection::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true swallows the key, so the watched widget does not handle it as well.
        if (watched == edCultivar && key == Qt::Key_Down) {
            FocusQuantumGrid(cxCultivar, cxCultivar, false, true);
            return true;
        }
        if ((watched == cxCultivar || watched == cxCultivar->view()) && key == Qt::Key_Backspace) {
            RunQuiet([this] { backspaceInGrid(); });
            return true;
        }
    }
    return DialogFrame::eventFilter(watched, event);
}

TfrmCultivarSelection *CultivarSelectionWindow()
{
    // Null until the first OpenCultivarSelection and again after FreeCultivarSelection.
    return cachedWindow();
}

void FreeCultivarSelection()
{
    // delete does nothing when no window exists; the pointer is reset here as well.
    delete cachedWindow().data();
    cachedWindow() = nullptr;
}

bool OpenCultivarSelection(int &CultivarID, bool &UseUserFilter)
{
    bool result = false;
    const bool ran = RunQuiet([&] {
        Db::ClientDataSet &cultivars = dmXBQClient->tblCultivars();
        QVariant remembered;
        // The table's cultivar is remembered only when the table is open and recNo is 0 or more,
        // so that a cancel can put the table back.
        if (cultivars.isActive() && cultivars.recNo() >= 0)
            remembered = cultivars.fieldByName(u"cltid").value();
        if (!cachedWindow()) {
            ShowProgress(1, 0, QStringLiteral("Cultivar selectie wordt aangemaakt."));
            // Created without a parent, so only FreeCultivarSelection deletes it; the aboutToQuit
            // connection uses the window as context and goes away with it if it is freed sooner.
            cachedWindow() = new TfrmCultivarSelection;
            // The program's end frees it with the other windows.
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, cachedWindow(),
                             &FreeCultivarSelection);
            ShowProgress(1, 1, QStringLiteral("Cultivar selectie wordt aangemaakt."));
        }
        TfrmCultivarSelection *window = cachedWindow();
        // The user filter is honoured only while the favourites file exists; a change of the box
        // runs cbUserFilterClick, which reloads the list.
        window->cbUserFilter->setChecked(UseUserFilter && favouritesFileExists());
        // The list is loaded here only when nothing has opened it yet; a reused window keeps its
        // last loaded list.
        if (!cultivarList().isActive())
            window->ApplyCultivarFilter();
        ShowStyledModal(window, OpenAs::Normal);
        // The box state goes back to the caller, who can pass it in on the next call.
        UseUserFilter = window->cbUserFilter->isChecked();
        result = window->Confirmed();
        // On cancel the table is put back on the cultivar it stood on before the dialog, with
        // controls detached during the move.
        if (!result && !remembered.isNull()) {
            ShowProgress(1, 0, QStringLiteral("Cultivar selectie wordt geannuleerd"));
            cultivars.disableControls();
            const auto resume = qScopeGuard([&] { cultivars.enableControls(); });
            cultivars.locate(QStringLiteral("cltid"), {remembered});
            ShowProgress(1, 1, QStringLiteral("Cultivar selectie wordt geannuleerd"));
        }
        // CultivarID is written either way: the confirmed cultivar, or the table's current one
        // after a cancel.
        CultivarID = int(cultivars.fieldByName(u"cltid").asInteger());
    });
    // When anything inside failed, the cached window is freed so that the next call builds a fresh
    // one, and false is returned even if the dialog was confirmed.
    if (!ran) {
        FreeCultivarSelection();
        result = false;
    }
    return result;
}
