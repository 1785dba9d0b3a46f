#pragma once

#include "common/dialogframe.h"

#include <QSize>

class DataGrid;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class TMoxIni;

namespace Db {
class DataSetModel;
}

// The cultivar picker: the server's cultivars (the data module's spGetFilteredCultivars) with a
// search by name, and the user's favourites in "CultivarFilter.ini" beside the executable, which
// "GEBRUIKERS FILTER" shows alone and "FILTER WIJZIGEN" lets a double-click add or remove. A
// confirm leaves the data module's tblCultivars on the chosen cultivar. Created on first use and
// kept, hidden, for the run, so that its list and check boxes stay as the user left them.
class TfrmCultivarSelection : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr QSize kSize{754, 652}; // client pixels

    // Sets the texts that every grid of the program shows for grouping and customising.
    explicit TfrmCultivarSelection(QWidget *parent = nullptr);

    // True after a confirm that placed tblCultivars on the focused cultivar.
    bool Confirmed() const { return confirmed(); }

    // Reads the list again: the favourites alone when "GEBRUIKERS FILTER" is ticked and the file
    // exists, otherwise every cultivar.
    void ApplyCultivarFilter();
    void edCultivarChange();
    void acOKExecute() override;
    void acInfoExecute();
    void acDeleteFilterExecute();
    void acSelectionFocusExecute();
    void cxCultivarDblClick();
    void ToggleCultivarFavourite();
    void cbUserFilterClick();
    void cbFilterUpdateClick();
    // Whether the focused cultivar is a favourite as the highlighting shows it.
    bool IsFavourite(int CultivarID) const;

    // The controls and commands, as the window's design names them.
    QLabel *lblSearch = nullptr;
    QLineEdit *edCultivar = nullptr;
    QCheckBox *cbUserFilter = nullptr;
    QCheckBox *cbFilterUpdate = nullptr;
    QLabel *lblInfo = nullptr;
    DataGrid *cxCultivar = nullptr;
    Db::DataSetModel *dsCultivars = nullptr;
    QMenu *pmCultivar = nullptr;
    QAction *miToggleFavourite = nullptr;
    Action *acInfo = nullptr;
    Action *acDeleteFilter = nullptr;
    Action *acSelectionFocus = nullptr;
    Action *acEnter = nullptr; // Enter in the grid
    ActionButton *btnInfo = nullptr;
    ActionButton *btnDeleteFilter = nullptr;
    TMoxIni *MoxIni = nullptr; // the favourites file, once opened

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void addCommands();
    void bindData();
    void FormShow();
    void enterPressed();
    void backspaceInGrid();
    int focusedCultivarID() const;
};

// Shows the cultivar picker (creating it on first use). On entry UseUserFilter asks for the
// favourites alone (when the favourites file exists). True when the user confirmed a cultivar.
// Unless a failure occurred, CultivarID is afterwards the cltid of the row tblCultivars stands on
// (after a cancel, the row it stood on before) and UseUserFilter the final state of "GEBRUIKERS
// FILTER". A failure frees the kept window and gives False; never raises.
bool OpenCultivarSelection(int &CultivarID, bool &UseUserFilter);

// The kept picker, nullptr before the first use and after a failed open.
TfrmCultivarSelection *CultivarSelectionWindow();
// Frees the kept picker (at the end of the program; tests).
void FreeCultivarSelection();
