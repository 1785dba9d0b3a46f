#pragma once

#include "common/unStandard.h"
#include "platform/ui/gridstyle.h"
#include "platform/ui/reportsettings.h"

#include <memory>

class BalloonHint;
class DataGrid;
class DateField;
class LotHintTracker;
class LotLegend;
class QCheckBox;
class QFileDialog;
class QLabel;
class QToolButton;

namespace Db {
class DataSetModel;
}

// The transaction overview: the purchases of the user, of the end buyer a commissionair works
// for, or of all a commissionair's end buyers, of one sale date or of all. The grid shows the
// transaction query, which the window sets anew on every change of the date, the check box or
// the end buyer; from it the user prints, previews and saves an Excel file.
class TfrmViewTransactions : public TfrmStandard
{
    Q_OBJECT

public:
    explicit TfrmViewTransactions(QWidget *parent = nullptr);
    ~TfrmViewTransactions() override;

    // Sets the query anew and opens it; a failure is logged and leaves the grid empty.
    void dtSellDateChange();
    void btnNoSellDateClick();
    void acEindGebruikersExecute();
    void BtnPrintClick();
    void BtnPrintPreviewClick();
    void BtnSaveClick();

    QLabel *lblSellDate = nullptr;
    DateField *dtSellDate = nullptr;
    QToolButton *btnNoSellDate = nullptr;
    ActionButton *BtnPrintPreview = nullptr;
    ActionButton *BtnPrint = nullptr;
    ActionButton *BtnSave = nullptr;
    QCheckBox *cbCommissionair = nullptr;
    DataGrid *cxGridTransactions = nullptr;
    LotLegend *pnlLegend = nullptr;
    BalloonHint *BalloonHint1 = nullptr;
    QFileDialog *svDialog = nullptr;
    Action *acEindGebruikers = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void buildToolBar();
    void buildGrid();
    void addCommands();
    void bindData();
    void setUpReport();
    void styleCell(const GridCellInfo &cell, GridCellStyle &style) const;

    Db::DataSetModel *m_model = nullptr; // child
    std::unique_ptr<LotHintTracker> m_hints;
    ReportSettings m_report;
    bool m_shown = false;
};

// Opens the transaction overview modally, the transactions dataset closed and opened again around
// it. True once it was shown and closed; False after any failure, with nothing shown.
bool ShowTransactions();
