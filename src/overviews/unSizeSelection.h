#pragma once

#include "common/unEditStandard.h"

#include <QSize>

class DataGrid;
class QLabel;
class QLineEdit;
class QToolButton;

namespace Db {
class ClientDataSet;
class DataSetModel;
} // namespace Db

// The size picker: the sizes valid for a cultivar (the data module's spGetValidSizes), or every
// size (tblSize), with a search that hides the sizes whose description does not contain the
// typed text. The open routine leaves tblSize on the confirmed size.
class TfrmSizeSelection : public TfrmEditStandard
{
    Q_OBJECT

public:
    static constexpr QSize kSize{442, 501}; // client pixels

    explicit TfrmSizeSelection(QWidget *parent = nullptr);

    // Points the grid at the list it shows (dsSize).
    void SetSizeList(Db::ClientDataSet *List);
    // The szeid of the row that OK confirmed; 0 when no row was focused.
    int ConfirmedSizeID() const { return m_confirmedSizeID; }

    void acOKExecute() override;
    void acSearchExecute();
    void edZoekChange();
    void RzToolButton1Click();

    // The controls and commands, as the window's design names them.
    QLabel *lblZoek = nullptr;
    QLineEdit *edZoek = nullptr;
    QToolButton *RzToolButton1 = nullptr;
    DataGrid *cxGrid1 = nullptr;
    Db::DataSetModel *dsSize = nullptr;
    Action *acSearch = nullptr;
    Action *acEnter = nullptr; // Enter in the grid

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void addCommands();
    void enterPressed();

    int m_confirmedSizeID = 0;
};

// Shows the sizes valid for CultivarID (every size when it is 0 or less). True when the user
// confirmed a size that tblSize holds; tblSize then stands on it. False after cancel or a failure
// (logged); never raises.
bool OpenSizeSelection(int CultivarID);
