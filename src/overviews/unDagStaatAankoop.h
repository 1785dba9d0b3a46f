#pragma once

#include "common/unStandaardOverview.h"
#include "platform/rtl/datetime.h"

class Action;
class ActionButton;

// The day purchase statement: one buyer's purchases in a period. A commissionair sees the
// statement of the end buyer he works for, can choose another (F5), open the commission totals
// of all his end buyers (F6) and print the statement of every end buyer at once (F7).
class TfrmDagStaatAankoop : public TfrmStandardOverview
{
    Q_OBJECT

public:
    explicit TfrmDagStaatAankoop(QWidget *parent = nullptr);

    // Shows or hides F5, F6 and F7; hidden commands are disabled too, so their keys do nothing.
    void SetCommissionair(bool Value);
    // The buyer whose statement a user who is no commissionair sees.
    void SetBuyerID(int Value) { m_buyerID = Value; }

    // Stores the period and loads the statement for it: a commissionair's for his end buyer (when
    // he has none, the end-buyer choice instead, which loads it), anybody else's for the buyer
    // given at opening. A failure is logged; the grid is then empty and the title as it was.
    void RefreshDataSet(Rtl::DateTime StartDate, Rtl::DateTime EndDate);

    Rtl::DateTime StartDate() const { return m_startDate; }
    Rtl::DateTime EndDate() const { return m_endDate; }

    void acPrintExecute() override;
    void acNewPeriodExecute();
    void acEindkoperExecute();
    void acTotalExecute();
    void acTotalPrintExecute();

    Action *acNewPeriod = nullptr;
    Action *acEindkoper = nullptr;
    Action *acTotal = nullptr;
    Action *acTotalPrint = nullptr;
    ActionButton *btnNewPeriod = nullptr;
    ActionButton *btnEindkoper = nullptr;
    ActionButton *btnTotal = nullptr;
    ActionButton *btnTotalPrint = nullptr;

private:
    void buildControls();
    void addCommands();
    void bindData();
    void setUpReport();
    // The header's application and user lines as the main window has them now.
    void refreshHeader();
    // "OVERZICHT AANKOPEN", a blank line, then the buyer's name and initials.
    static QString ReportTitle(const QString &Name, const QString &Initials);

    int m_buyerID = 0;
    Rtl::DateTime m_startDate;
    Rtl::DateTime m_endDate;
};

// Opens the day purchase statement of BuyerID for the period modally, loaded before it shows; for
// a commissionair without an end buyer the end-buyer choice comes first. True once it was shown
// and closed; False after a failure (logged, nothing shown).
bool ShowDagStaatAankoop(int BuyerID, Rtl::DateTime StartDate, Rtl::DateTime EndDate);
