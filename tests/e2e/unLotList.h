#pragma once

#include "common/unStandard.h"

class DataGrid;
namespace Db {
class DataSetModel;
}

// The lots of today's catalogue, refreshed on F5. The worked example of docs/windows.md: not one
// of the program's windows.
class TfrmLotList : public TfrmStandard
{
    Q_OBJECT

public:
    explicit TfrmLotList(QWidget *parent = nullptr);

    void acRefreshExecute();

    DataGrid *grdLots = nullptr;
    Action *acRefresh = nullptr;

private:
    void buildControls();
    void addCommands();
    void bindData();

    Db::DataSetModel *m_model = nullptr; // child
};

// Shows the list modally; False when it could not be shown (logged).
bool ShowLotList();
