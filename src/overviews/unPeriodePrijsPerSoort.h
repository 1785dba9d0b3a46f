#pragma once

#include "common/unStandard.h"
#include "platform/ui/reportsettings.h"

#include <QString>

class DataGrid;
class DateField;
class Panel;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class TMoxIni;

namespace Db {
class ClientDataSet;
class DataSetModel;
} // namespace Db

// The average sale price per variety over a period. The pickers choose the period ("ACTIVEER
// PERIODE " loads it and keeps the start in the settings file); five text filters narrow the rows
// loaded, and filter sets are saved under a name in "Filters.ini" and opened again; print preview
// and Excel export.
class TfrmPeriodePrijsPerSoort : public TfrmStandard
{
    Q_OBJECT

public:
    explicit TfrmPeriodePrijsPerSoort(QWidget *parent = nullptr);

    // The list and the file of saved filters beside the executable.
    static Db::ClientDataSet &Prices();
    static QString FiltersFilePath();

    void BtnOKClick();
    void BtnPrintPreviewClick();
    void BtnSaveClick();
    // Rebuilds the dataset's filter from the five edits; without text in any, no filter.
    void BuildPeriodPriceFilter();
    void acApplyFilterExecute();
    void acDeleteFilterExecute();
    void acSaveLayoutExecute();
    void acOpenFilterExecute();
    // Saves the five edits under Name; False when nothing was written. A name that would change
    // the file's structure is refused with a warning.
    bool SaveFilter(const QString &Name);
    void LoadFilter(const QString &Name);
    void PopupMenu1Popup();
    void GewasFilterToepassenClick();
    void GroepFilterToepassenClick();
    void CultivarFilterToepassenClick();

    // The controls and commands, as the window's design names them.
    QLabel *lblPeriode = nullptr;
    DateField *dtStartDate = nullptr;
    QLabel *lblTotEnMet = nullptr;
    DateField *dtEndDate = nullptr;
    ActionButton *BtnOK = nullptr;
    ActionButton *BtnPrintPreview = nullptr;
    ActionButton *BtnSave = nullptr;
    Panel *pnlFilter = nullptr;
    QLabel *lblInstruction = nullptr;
    QLineEdit *edGewas = nullptr;
    QLineEdit *edGroep = nullptr;
    QLineEdit *edCultivar = nullptr;
    QLineEdit *edKlasse = nullptr;
    QLineEdit *edMaat = nullptr;
    ActionButton *btnApplyFilter = nullptr;
    ActionButton *btnSaveFilter = nullptr;
    ActionButton *btnOpenFilter = nullptr;
    ActionButton *btnDeleteFilter = nullptr;
    DataGrid *cxGridPeriodePrijs = nullptr;
    Db::DataSetModel *DataSource = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *miGewasFilter = nullptr;
    QAction *miGroepFilter = nullptr;
    QAction *miCultivarFilter = nullptr;
    ReportSettings dxLink;
    QFileDialog *svDialog = nullptr;
    TMoxIni *MoxIni = nullptr; // "Filters.ini"
    Action *acActivatePeriod = nullptr;
    Action *acPrintPreview = nullptr;
    Action *acSaveExcel = nullptr;
    Action *acApplyFilter = nullptr;
    Action *acSaveLayout = nullptr;
    Action *acOpenFilter = nullptr;
    Action *acDeleteFilter = nullptr;
    Action *acPicture = nullptr;
    Action *acFiltersOpheffen = nullptr;
    Action *acVerhoog = nullptr;
    Action *acPlaatsBod = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void buildToolBar();
    void buildFilterPanel();
    void buildGrid();
    void addCommands();
    void bindData();
    void FormCreate();
    void FormShow();
    // Copies the focused row's field into Edit and filters again; nothing without rows.
    void filterOnFocusedRow(const QString &Field, QLineEdit *Edit);
};

// Opens the period price per variety over everything up to tomorrow; True once it was shown and
// closed, False when it failed (logged).
bool ShowPeriodePrijsPerSoort();
