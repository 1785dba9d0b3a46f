#pragma once

#include "common/dialogframe.h"

#include <QSize>
#include <optional>

class DataGrid;
class Panel;
class QLabel;
class QLineEdit;
class QToolButton;

namespace Db {
class DataSetModel;
}

// The choice of the end buyer for whom a commissionair works: his end buyers (the data module's
// SpOverviewSubNrsByUserID) in a grid with a filter on name and sub number. Moving in the grid
// moves the list's current row, and on confirm that row is the chosen end buyer; the dialog itself
// selects nobody. Closed in any other way (cancel, the close box) the list returns to the row it
// stood on when the dialog opened.
class TfrmEindGebruikers : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr QSize kSize{760, 480}; // client pixels

    // When EndBuyerChosen the list first moves to SelectedEndBuyerID (when it holds him). The
    // confirm reloads the bids of CommissionairID, the logged-in user.
    TfrmEindGebruikers(bool EndBuyerChosen, int SelectedEndBuyerID, int CommissionairID,
                       QWidget *parent = nullptr);

    bool Confirmed() const { return confirmed(); }
    // The end buyer of the list's current row when the dialog opened; 0 without rows.
    int PreviousEndBuyerID() const { return m_previousEndBuyerID; }

    void acOKExecute() override;
    // The filter, on every change of either edit.
    void edNameChange();
    void acFocusNameExecute();
    void acFocusSubNrExecute();
    void RzToolButton2Click(); // empties edName
    void RzToolButton3Click(); // empties edSubNr

    // The controls and commands, as the window's design names them.
    Panel *pnlFilter = nullptr;
    QLabel *lblName = nullptr;
    QLineEdit *edName = nullptr;
    QToolButton *RzToolButton2 = nullptr;
    QLabel *lblSubNr = nullptr;
    QLineEdit *edSubNr = nullptr;
    QToolButton *RzToolButton3 = nullptr;
    DataGrid *cxGrEindGebruikers = nullptr; // its own table view
    Db::DataSetModel *DataSource1 = nullptr;
    Action *acFocusName = nullptr;
    Action *acFocusSubNr = nullptr;
    Action *acEnter = nullptr; // Enter in an edit or in the grid

protected:
    void done(int result) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void addCommands();
    void bindData(bool EndBuyerChosen, int SelectedEndBuyerID);
    void buildGrid();
    void enterPressed();
    void focusGrid();

    int m_previousEndBuyerID = 0;
    int m_commissionairID = 0;
};

// The end-buyer choice for the logged-in commissionair, modal: the id of the end buyer he
// confirmed. Nothing on any failure and without a main window or a logged-in user.
std::optional<int> ShowEindGebruikers();
