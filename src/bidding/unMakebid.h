#pragma once

#include "bidding/makebidrules.h"
#include "common/unStandard.h"
#include "data/unSession.h"
#include "lots/lotrows.h"

#include <QHash>
#include <QString>

#include <optional>

struct BidRow;

class Action;
class BalloonHint;
class ActionButton;
class DataFieldEdit;
class DataGrid;
class Panel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
struct GridCellInfo;
struct GridCellStyle;
struct GridHit;
namespace Db {
class ClientDataSet;
class DataSetModel;
} // namespace Db

// The bid entry: the lots of one block of the shared lot dataset (its filter replaced by the
// block's while the window is open), the fields in which the user prepares a bid on the focused
// lot, F1 that checks and places it, and the panels that inform him meanwhile: units and total, the
// bid percentage of the block, the bid information of the lot, the quality descriptions and the
// delivery address. A commissionair chooses the end buyer here too (F8), or one for a single bid
// (F11). Opened by the catalogue through OpenMakeBid.
class TfrmMakeBid : public TfrmStandard
{
    Q_OBJECT

public:
    explicit TfrmMakeBid(QWidget *parent = nullptr);
    ~TfrmMakeBid() override;

    // ---- Window, block and own amounts (unMakebid.cpp, unMakebid_lots.cpp)
    void SetCatalogueKind(int Kind) { m_catalogueKind = Kind; }
    int CatalogueKind() const { return m_catalogueKind; }
    void ApplyBlockFilter();
    void InitMakeBid();
    void LoadOwnBidAmounts();
    // The own amount on a lot: positive when sent, negative while not, 0 without a bid.
    int OwnBidAmount(int SupplyID) const { return m_ownBidAmount.value(SupplyID, 0); }
    bool HintsSuppressed() const { return m_hintsSuppressed; }
    void cxGridSupplyDBTableView1FocusedRecordChanged();
    void cxGridSupplyDBTableView1KeyDown(QKeyEvent *Key);
    void cxGridSupplyDBTableView1DblClick();
    void cxGridSupplyDBTableView1CellClick();
    void cxGridSupplyEnter();
    void cxGridSupplyExit();
    // The grid's colours: channel, over-list, auction price, rest and the own-bid mark.
    void cxGridSupplyDBTableView1CustomDrawCell(const GridCellInfo &Cell,
                                                GridCellStyle &Style) const;
    // The balloon with the focused lot's quality descriptions over the "KWL" column.
    void cxGridSupplyMouseMove(const GridHit &Hit);
    void acPictureExecute();
    void ShowSupplyPhotos(int SupplyID);

    // ---- Placing a bid (unMakebid_placebid.cpp)
    void acPlaatsBodExecute();
    void InsertBid(const BidRow &Bid);

    // ---- Amount, price, buyer and information panels (unMakebid_fields.cpp,
    // unMakebid_endbuyer.cpp)
    void edGewenstAantalChange();
    void edGewenstAantalExit();
    void edPrijsChange();
    void CalcTotalPrice();
    void acRestAantalExecute();
    void UpdatePriceButton();
    void btnPriceClick();
    void acEindGebruikersExecute();
    void acTempEndUserExecute();
    void SetTempBuyerActive(bool Active);
    void RestoreOriginalBuyer();
    bool TempEndBuyerActive() const { return m_tempEndBuyerActive; }
    void FillDeliveryAddress();
    void UpdateBiedPercentage(bool Force);
    void cbBiedPercentageClick();
    void UpdateBidInfoLabels(bool Force);
    void cbGevraagdClick();
    void ShowQualityDescription();
    void cbKWLClick();
    void cbBidINfoClick();
    void acBiedingenOverzichtExecute();
    void acLastPriceExecute();

    // The controls and commands, as the design names them.
    ActionButton *btnViewImage = nullptr;
    ActionButton *btnEndUser = nullptr;
    ActionButton *btnTempEndUser = nullptr;
    Panel *rzpBlok = nullptr;
    QLabel *rzlActiefBlok = nullptr;
    DataGrid *cxGridSupply = nullptr;
    QMenu *popGrid = nullptr;
    BalloonHint *JvHint1 = nullptr;
    // "PARTIJ GEGEVENS"
    DataFieldEdit *edMaxFust = nullptr;
    DataFieldEdit *edMinFustAantal = nullptr;
    DataFieldEdit *edFustInhoud = nullptr;
    QPushButton *btnLastPrice = nullptr;
    QCheckBox *cbKWL = nullptr;
    QPlainTextEdit *memKwl = nullptr;
    LotLegend *pnlLegend = nullptr;
    QCheckBox *cbBidINfo = nullptr;
    // "BIEDING GEGEVENS"
    Panel *pnlInsertBid = nullptr;
    Panel *pnlTrade = nullptr;
    QLabel *lblGewenstAantal = nullptr;
    QLineEdit *edGewenstAantal = nullptr;
    QLineEdit *edMinimumGewenst = nullptr;
    QPushButton *btnPrice = nullptr;
    QLineEdit *edPrijs = nullptr;
    QLabel *lblAantalEenheden = nullptr;
    QLabel *lblTotaalPrijs = nullptr;
    QLabel *lblAmountError = nullptr;
    // "AFLEVER GEGEVENS"
    QLineEdit *rzeAdres = nullptr;
    QLineEdit *rzePostcode = nullptr;
    QLineEdit *rzePlaats = nullptr;
    QLineEdit *rzeTelNr = nullptr;
    // Right panel.
    QLabel *rzlBiedPercentage = nullptr;
    QCheckBox *cbBiedPercentage = nullptr;
    QLabel *lblBidAmount = nullptr;
    QCheckBox *cbGevraagd = nullptr;
    QLabel *lblBidPrice = nullptr;
    ActionButton *btnPlaatsBod = nullptr;
    ActionButton *btnBiedingenOverzicht = nullptr;

    Action *acPicture = nullptr;
    Action *acPlaatsBod = nullptr;
    Action *acRestAantal = nullptr;
    Action *acEindGebruikers = nullptr;
    Action *acBiedingenOverzicht = nullptr;
    Action *acLastPrice = nullptr;
    Action *acTempEndUser = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // unMakebid_controls.cpp
    void buildControls();
    QWidget *buildLotPanel();
    QWidget *buildBidPanel();
    QWidget *buildInfoPanel();
    void addCommands();
    void bindData();
    void FormShow();

    Db::ClientDataSet &lots() const;
    bool lotsActive() const;
    // The focused lot's id, -1 without one.
    int focusedLotID() const;
    void setBlockLabelColour();
    void showChannel(const LotValues &values);
    void refreshGrid();
    void reattachGrid();
    void showUserLineInCapitals();
    // The buyer a bid goes to: the selected end buyer for a commissionair, else the user.
    int buyerID() const;
    int loggedInUserID() const;
    // F1's checks and the bid, without the guard around them.
    void placeBid();

    int m_catalogueKind = 0;
    QHash<int, int> m_ownBidAmount; // by lot id; absent is 0
    bool m_initialising = false;
    bool m_hintsSuppressed = false;
    std::optional<LotHintTracker> m_hints; // set with the grid's columns
    bool m_tempEndBuyerActive = false;
    int m_originalEndBuyerID = 0;
    // The state before F11, restored exactly ("none" included).
    std::optional<TSession::EndBuyerState> m_originalEndBuyer;
    BlockKey m_percentageBlockKey;
    bool m_percentageShown = false;
    int m_bidInfoSupplyID = 0;
    int m_handledLotID = -1; // the lot the focused-lot handler last ran for
    int m_lotColumn = -1;
    int m_salePriceColumn = -1; // "VERKOOP PRIJS"
    int m_restColumn = -1;

    Db::DataSetModel *m_model = nullptr; // child
};

// Shows the bid entry modally for the block of the lot dataset's current lot. The three flags carry
// the states of the option boxes in and, after the window closed, out. True when the window was
// shown and closed; False after a failure (logged), the flags then unchanged.
bool OpenMakeBid(int CatalogueKind, bool &ShowQuality, bool &ShowBidPercentage,
                 bool &ShowRequested);
