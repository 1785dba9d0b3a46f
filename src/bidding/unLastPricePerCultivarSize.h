#pragma once

#include "common/viewerframe.h"

#include <QSize>

class DataGrid;
class Panel;
namespace Db {
class DataSetModel;
}

// The last realised average bid prices of a cultivar in a size, per class and sale day, from
// spGetLastPriceCultivarSize.
class TfrmLastPricePerCultivarSize : public ViewerFrame
{
    Q_OBJECT

public:
    static constexpr QSize kSize{760, 380}; // client pixels

    TfrmLastPricePerCultivarSize(int CultivarID, int SizeID, QWidget *parent = nullptr);

    int CultivarID() const { return m_cultivarID; }
    int SizeID() const { return m_sizeID; }

    // Reads the prices behind the progress window; a failure leaves the list empty.
    void LoadPrices();

    Panel *pnlFrame = nullptr; // the navy frame round the window
    DataGrid *cxGridLastPrice = nullptr;

private:
    void buildControls();
    void bindData();

    const int m_cultivarID;
    const int m_sizeID;
    Db::DataSetModel *m_model = nullptr; // child
};

// Shows the last prices of a cultivar in a size, or the warning that there are none.
void ShowLastPricePerCultivarSize(int CultivarID, int SizeID);
