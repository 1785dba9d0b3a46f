#pragma once

#include "common/unStandard.h"
#include "platform/ui/reportsettings.h"

class DataGrid;
class QFileDialog;
class QMenu;
class QTimer;

namespace Db {
class DataSetModel;
}

// The demands of the current owner (the logged-in user, or the end buyer a commissionair chose)
// with the growers' prices, re-read every 5 seconds while no command runs; new demand, price
// change, delete, the end-buyer choice, print preview, print and Excel export.
class TfrmViewVraag : public TfrmStandard
{
    Q_OBJECT

public:
    static constexpr int kRefreshMs = 5000; // the timed re-read
    static constexpr int kShowMs = 250;     // from showing to the demand entry of AutoNew

    explicit TfrmViewVraag(QWidget *parent = nullptr);
    ~TfrmViewVraag() override;

    // Open the demand entry shortly after showing (set before the window shows).
    bool AutoNew = false;
    // True while a command or a re-read runs: the timed re-read waits, the refresh is disabled.
    bool Busy() const { return m_busy; }
    void SetVraagBusy(bool Value);

    // Reads the demands again and stays on the same demand while it exists.
    void RefreshVraag();
    // The status listener: the window caption follows the status text.

    void acEindGebruikersExecute();
    void acPlaatsVraagExecute();
    void acPrintPreviewExecute();
    void acAfdrukkenExecute();
    void acExcelExecute();
    void acDeleteExecute();
    void acPriceEditExecute();
    void acRefreshExecute();
    void tmrRefreshTimer();
    void tmrShowTimer();

    // The controls and commands, as the window's design names them.
    DataGrid *cxGridVraag = nullptr; // its own table view
    Db::DataSetModel *DataSource = nullptr;
    ReportSettings dxLink;
    QFileDialog *svDialog = nullptr;
    QMenu *pmVraag = nullptr;
    QTimer *tmrRefresh = nullptr;
    QTimer *tmrShow = nullptr;
    Action *acEindGebruikers = nullptr;
    Action *acPlaatsVraag = nullptr;
    Action *acPrintPreview = nullptr;
    Action *acAfdrukken = nullptr;
    Action *acExcel = nullptr;
    Action *acDelete = nullptr;
    Action *acPriceEdit = nullptr;
    Action *acRefresh = nullptr;
    ActionButton *btnPlaatsVraag = nullptr;
    ActionButton *btnPrintPreview = nullptr;
    ActionButton *btnAfdrukken = nullptr;
    ActionButton *btnExcel = nullptr;
    ActionButton *btnDelete = nullptr;
    ActionButton *btnPriceEdit = nullptr;
    ActionButton *btnRefresh = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void addCommands();
    void bindData();
    void FormCreate();
    void FormShow();
    // Enables the commands that need a demand exactly when the list holds one.
    void enableRowCommands();

    bool m_busy = false;
};

// Opens the demand overview modally, starting a new demand at once when AutoNew; True once it
// was shown and closed, False when it failed (logged).
bool OpenViewVraag(bool AutoNew);
