#pragma once

#include "common/unStandard.h"
#include "lots/lotrows.h"
#include "platform/ui/reportsettings.h"

#include <QString>

class DataFieldEdit;
class DataGrid;
class DataNumberEdit;
class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
struct GridCellInfo;
struct GridCellStyle;
struct GridRowRef;

namespace Db {
class ClientDataSet;
class DataSetModel;
} // namespace Db

// The bids overview "BIEDINGEN OVERZICHT": the logged-in user's bids, of which an unsent one can
// be edited, saved, made definitive (sent to the auction system) and deleted, and any one can
// have its price raised or changed and join or leave an either-or group; the list prints and
// exports. Everything goes through the data module's bids dataset, which outlives the window.
class TfrmViewBids : public TfrmStandard
{
    Q_OBJECT

public:
    // What the window is doing; while not Normal its dataset events do nothing.
    enum : quint8 { StateNormal = 0, StateInitiate = 1, StateSendToXbq = 2 };

    explicit TfrmViewBids(QWidget *parent = nullptr);
    ~TfrmViewBids() override;

    quint8 ProgramState = StateNormal;
    // True while a command that changes bids runs: the moves it causes are not the user's.
    bool Busy = false;
    // The lot of the either-or filter; 0 or less: no filter.
    int IfIfFilterLot = 0;
    // The growers whose blind lots the grid has shown.
    BlindGrowerList BlindGrowers;

    // ---- Routines (unViewBids.cpp)
    // Stores the state and writes "PROGRAM STATE = ..." to the local log.
    void SetProgramState(quint8 State);
    void UpdateBidPercentage();
    void DisableAll();
    // Reloads the bids from the server keeping the focused bid.
    void RefreshBids();
    bool IsBlindGrower(const QString &Name) const { return BlindGrowers.IsBlindGrower(Name); }
    void SetBusy(bool Value) { Busy = Value; }
    // The list commands follow whether the list has rows.
    void EnableListCommands();

    // ---- Handlers (unViewBids.cpp)
    void FormShow();
    void cxGridBidsDBTableView1FocusedRecordChanged(const GridRowRef &Current);
    void cxGridBidsDBTableView1KeyDown(QKeyEvent *Event);
    void cxGridBidsDBTableView1CustomDrawCell(const GridCellInfo &Cell, GridCellStyle &Style);
    void cbBiedPercentageClick();

    // ---- Amounts, units and total (unViewBids_amounts.cpp)
    void rzGewenstAantalChange();
    void rzGewenstAantalExit();
    void dbPriceChange();
    void BerekenTotaalPrijs();

    // ---- Commands (unViewBids_commands.cpp)
    void acSaveExecute();
    void acActiefRegelExecute();
    void acAllesDefinitiefExecute();
    void acVerwijderExecute();
    void acAfdrukvoorbeeldExecute();
    void acAfdrukkenExecute();
    void acExcelExecute();
    void FOTOS1Click();
    void ShowSupplyPhotos(int SupplyID);

    // ---- Price raises (unViewBids_prices.cpp)
    void acVerhoogExecute();
    void RebuildPopup();
    // A raise by Tag percent, or with Tag 0 a price of the user's own, with Busy set meanwhile.
    void N51Click(int Tag);
    void WIJZIGBIEDPRIJS1Click();
    void VerhoogBod(int Percent);
    // Sets one bid's price, applies and logs; False when the server refused it.
    bool UpdateBid(int BidID, double NewPrice);

    // ---- Either-or bids and filter (unViewBids_ifif.cpp)
    void acIfIfExecute();
    void OFOFBODVERWIJDEREN1Click();
    void popRefreshPopup();
    // False when the link was refused; Refusal then holds the server's reason, if it gave one.
    bool UpdateIfIfForBid(int BidID, int SupplyID, QString *Refusal = nullptr);
    void acIfIfFilterExecute();
    void SetIfIfFilter(int Lot);
    void ApplyIfIfFilter();
    void imCloseClick();

    // ---- Controls, as the design names them (unViewBids_controls.cpp)
    DataGrid *cxGridBids = nullptr; // its own table view, cxGridBidsDBTableView1
    Db::DataSetModel *DataSource = nullptr;
    Panel *pnlEdit = nullptr;
    QLabel *lblGewenst = nullptr;
    DataNumberEdit *rzGewenstAantal = nullptr;
    DataFieldEdit *rzInhoud = nullptr;
    QLabel *lblAantalEenheden = nullptr;
    QLineEdit *edInoudFust = nullptr;
    DataNumberEdit *rzMinimumAantal = nullptr;
    DataNumberEdit *dbPrice = nullptr;
    QToolButton *rbVerhoog = nullptr;
    QLabel *lblTotaalPrijs = nullptr;
    QLineEdit *edTotalBedrag = nullptr;
    DataFieldEdit *rzMaxFust = nullptr;
    DataFieldEdit *rzMinFust = nullptr;
    QLabel *lblBiedPercentage = nullptr;
    QCheckBox *cbBiedPercentage = nullptr;
    LotLegend *pnlLegend = nullptr;
    ActionButton *btnSave = nullptr;
    ActionButton *btnActiefRegel = nullptr;
    ActionButton *btnAllesDefinitief = nullptr;
    ActionButton *btnVerwijder = nullptr;
    ActionButton *btnIfIf = nullptr;
    Panel *pnlSelectNote = nullptr;
    ActionButton *btnAfdrukvoorbeeld = nullptr;
    ActionButton *btnAfdrukken = nullptr;
    ActionButton *btnExcel = nullptr;
    ActionButton *btnIfIfFilter = nullptr;
    Panel *pnlIfIfFilter = nullptr;
    QToolButton *imClose = nullptr;
    QMenu *popRefresh = nullptr;
    QAction *WIJZIGBIEDPRIJS1 = nullptr;
    QAction *OFOFBOD1 = nullptr;
    QAction *OFOFBODVERWIJDEREN1 = nullptr;
    QAction *GESELECTEERDBODDEFINITIEF1 = nullptr;
    QAction *VERWIJDERBOD1 = nullptr;
    QAction *FOTOS1 = nullptr;
    QMenu *pmVerhoog = nullptr;
    QList<QAction *> RaiseItems; // N51, N101, N251, N501, N751, N1001: tags 5 to 100
    QAction *nieuweprijsingeven1 = nullptr;
    QAction *annuleren1 = nullptr;
    QFileDialog *svDialog = nullptr;
    // The grid's report: A4 landscape, "BIEDINGEN" in the page header.
    ReportSettings dxComponentPrinter1Link1;

    // ---- Commands, after the base's acClose in this order
    Action *acVerhoog = nullptr;
    Action *acEindGebruiker = nullptr;
    Action *acSave = nullptr;
    Action *acActiefRegel = nullptr;
    Action *acAllesDefinitief = nullptr;
    Action *acVerwijder = nullptr;
    Action *acAfdrukvoorbeeld = nullptr;
    Action *acAfdrukken = nullptr;
    Action *acExcel = nullptr;
    Action *acIfIf = nullptr;
    Action *acIfIfFilter = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // unViewBids_controls.cpp
    void buildControls();
    void buildEditPanel();
    void buildMenus();
    void buildFilterPanel();
    void addCommands();
    void bindData();

    // The bids dataset of the data module.
    static Db::ClientDataSet &bids();
    // The logged-in user's id, 0 without one.
    static int userId();
    // The list has a focused bid (a data row), the dataset's current row.
    bool hasFocusedBid() const;
    // Writes a bid's record through WriteServerLog.
    static void writeBidLog(int Action, int SupplyID, const QString &Description);
    // Makes the focused bid definitive and applies; the failure message is the caller's.
    void sendFocusedBid();
    // After a refused apply: Message with the server's reason below it, or when another session
    // had changed the bid meanwhile, the server's word for that and the list read again, on the
    // same bid.
    void ShowApplyFailure(const QString &Message);
};

// Opens the bids overview modally, focusing a bid on SupplyID when above 0; True once it was
// shown and closed, False when a failure stopped it.
bool OpenViewBids(int SupplyID);
