#pragma once

#include "common/unStandaardOverview.h"
#include "platform/rtl/datetime.h"

// The commission totals: what all end buyers of a commissionair bought in a period, per end buyer,
// variety and price, with the number of rows and the total amount in the footer.
class TfrmTotalCommissionair : public TfrmStandardOverview
{
    Q_OBJECT

public:
    explicit TfrmTotalCommissionair(QWidget *parent = nullptr);

    // "TOTAALLIJST ALLE EINDKOPERS, PERIODE : " and the period's days.
    void SetPeriod(Rtl::DateTime StartDate, Rtl::DateTime EndDate);

private:
    void buildControls();
    void bindData();
};

// Loads the totals of the commissionair for the period and shows them modally; the list is read
// before the window is made, so a failed load shows no window. True once shown and closed; False
// after any failure, nothing shown or logged. The list is closed again either way.
bool ShowCommissionairTotal(int CommissionairID, Rtl::DateTime StartDate, Rtl::DateTime EndDate);
