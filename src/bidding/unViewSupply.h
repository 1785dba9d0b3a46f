#pragma once

#include "bidding/supplyfilter.h"
#include "common/unStandard.h"
#include "lots/lotrows.h"

#include <memory>

class ActionButton;
class BalloonHint;
class DataGrid;
class DateField;
class QButtonGroup;
class QFileDialog;
class QKeyEvent;
class QMenu;
class QRadioButton;
class QToolButton;
struct GridCellInfo;
struct GridCellStyle;
struct GridHit;
struct GridRowRef;
namespace Db {
class DataSetModel;
}

// The catalogue: the lots of the shared lot dataset in one grid, filtered by a catalogue choice,
// with the own-bid marks and the sales channels in colour; from the focused lot it opens the bid
// entry, the bids overview, the demand overview, the lot's photos and the last prices of its
// cultivar and size. Its grid layout lives in "layoutV3000.ind" beside the executable.
class TfrmViewSupply : public TfrmStandard
{
    Q_OBJECT

public:
    explicit TfrmViewSupply(QWidget *parent = nullptr);
    ~TfrmViewSupply() override;

    // ---- The catalogue choice and the lots ----
    CatalogueChoice Choice() const;
    void ApplySupplyFilter();
    // Reloads BidMark from the server; a failure keeps what was loaded.
    void LoadBidMarks();
    // Re-reads the focused lot's row from the server and keeps it focused; fails silently.
    void RefreshSupplyFromServer();
    // Both show the main window's caption (its status line) as this window's caption.
    void MatchInfoChanged(QObject *Sender);
    void StatusTextChanged(QObject *Sender, const QString &StatusText);
    bool IsBlindGrower(const QString &Name) const { return BlindGrowers.IsBlindGrower(Name); }
    int HintRecordIndex() const { return m_hints.HintRecordIndex; }

    // ---- Layout and filter files ----
    // An empty name means "layoutV3000.ind" beside the executable.
    void LoadGridLayout(const QString &FileName);
    void SaveGridLayout(const QString &FileName);
    // Takes the catalogue choice from a filter file and applies the filter; a missing file does
    // nothing.
    void LoadFilter(const QString &FileName);
    // Fills the layout menu with the files of the folder whose name holds ".ind".
    void FillLayoutMenu(const QString &Folder);
    void LayoutMenuItemClick(const QString &FileName);
    static QString DefaultLayoutFile();

    // ---- Commands ----
    void acPlaatsBodExecute();
    void acVraagPlaatsenExecute();
    void acBiedingenOverzichtExecute();
    void acPartijZoekenExecute();
    // Makes the lot of the catalogue the focused one; False when the catalogue does not list it.
    bool FindLot(int SupplyID);
    void acPrintExecute();
    void acAfdrukvoorbeeldExecute();
    void acIndelingExecute();
    void acSaveIndelingExecute();
    void acEindGebruikerExecute();
    void acExcelExecute();
    void acFotoExecute();
    void acPrijsVormingExecute();
    void ShowSupplyPhotos(int SupplyID);

    // ---- Grid events ----
    void puSupplyPopup();
    void cxGridSupplyDBTableView1FocusedRecordChanged();
    void cxGridSupplyDBTableView1CustomDrawCell(const GridCellInfo &Cell, GridCellStyle &Style);
    void cxGridSupplyDBTableView1MouseMove(const GridHit &Hit);
    void cxGridSupplyDBTableView1KeyDown(QKeyEvent *Key);

    // ---- State ----
    OwnBidMarks BidMark;     // -1 an own bid not yet definitive, 1 a definitive one
    bool ShowQuality = true; // the bid entry's three options, kept while this window lives
    bool ShowBidPercentage = true;
    bool ShowRequested = true;
    BlindGrowerList BlindGrowers; // growers whose blind lots were shown

    // ---- Controls and commands ----
    QToolButton *btnEndUser2 = nullptr; // the header's end-buyer link
    QLabel *lblVerkoopdatum = nullptr;
    DateField *dtVerkoopdatum = nullptr;
    QMenu *pmPrint = nullptr;
    QMenu *pmLayout = nullptr;
    ActionButton *btnPrint = nullptr;
    ActionButton *btnIndeling = nullptr;
    ActionButton *btnSaveIndeling = nullptr;
    ActionButton *btnExcel = nullptr;
    ActionButton *btnFoto = nullptr;
    ActionButton *btnPrijsVorming = nullptr;
    DataGrid *cxGridSupplyDBTableView1 = nullptr;
    Panel *pnlBottom = nullptr;
    Panel *pnlFilter = nullptr;
    Panel *pnlLegend = nullptr;
    Panel *pnlSelected = nullptr;
    QButtonGroup *grpFilter = nullptr;
    QRadioButton *rzrbFilterActieveCataloog = nullptr;
    QRadioButton *rzrbFilterVolgendeCatalogus = nullptr;
    QRadioButton *rzrbFilterOverlijst = nullptr;
    QRadioButton *rzrbFilterBoden = nullptr; // hidden: only a filter file selects it
    LotLegend *lgLegend = nullptr;
    ActionButton *btnPlaatsBod = nullptr;
    ActionButton *btnVraagPlaatsen = nullptr;
    ActionButton *btnBiedingenOverzicht = nullptr;
    ActionButton *btnPartijZoeken = nullptr;
    ActionButton *btnEindGebruiker = nullptr;
    QMenu *puSupply = nullptr;
    QAction *miPlaatsBod = nullptr;
    QAction *miToonFoto = nullptr;
    QAction *miTotaalGevraagd = nullptr;
    QAction *miGemiddeldeBiedprijs = nullptr;
    QAction *miBiedingenOverzicht = nullptr;
    QAction *miInklappen = nullptr;
    QAction *miUitklappen = nullptr;
    BalloonHint *JvBalloonHint1 = nullptr;
    // The file dialogs, each created on its first use (building one takes long) and kept, so that
    // it opens where it was left.
    QFileDialog *OpenDialog1 = nullptr; // layout or filter file
    QFileDialog *SaveDialog1 = nullptr; // layout file
    QFileDialog *svExcel = nullptr;
    Action *acPlaatsBod = nullptr;
    Action *acVraagPlaatsen = nullptr;
    Action *acBiedingenOverzicht = nullptr;
    Action *acPartijZoeken = nullptr;
    Action *acPrint = nullptr;
    Action *acAfdrukvoorbeeld = nullptr;
    Action *acIndeling = nullptr;
    Action *acSaveIndeling = nullptr;
    Action *acEindGebruiker = nullptr;
    Action *acExcel = nullptr;
    Action *acFoto = nullptr;
    Action *acPrijsVorming = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildToolBar();
    void buildGrid();
    void buildBottom();
    void buildPopup();
    void addCommands();
    void bindData();
    void FormCreate();
    enum class FileUse { Open, Save };
    QFileDialog *fileDialog(QFileDialog *&Dialog, const char *Name, FileUse Use);

    // Installs what the grid's columns need (display texts, blind growers, colour roles); again
    // after a layout file added columns.
    void bindColumns();
    void alignAmounts();
    void unbindGrid();
    void rebindGrid();
    int focusedLotId() const; // -1 without rows
    bool lotRowFocused() const;
    // Opens the bid entry for the focused lot's block (OpenMakeBid with CatalogueKind and the
    // three options, which it hands back for the next time).
    void OpenBidEntry(int CatalogueKind);

    enum class CellRole { Other, LotId, Cultivar, Price, Rest };
    QList<CellRole> m_roles; // per grid column
    LotHintTracker m_hints;
    Db::DataSetModel *m_model = nullptr; // child
    bool m_layoutLoaded = false;
};

// Opens the catalogue modally; always True.
bool OpenViewSupply();
