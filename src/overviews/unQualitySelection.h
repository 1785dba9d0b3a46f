#pragma once

#include "common/dialogframe.h"

#include <QString>

class CheckList;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QTimer;

// The condition picker, as large as the screen: every active condition in a sorted check list,
// and above it the server's condition baskets side by side, each a column with a title that ticks
// just that basket's conditions. The choice comes back as a condition list (";12;15;").
class TfrmQualitySelection : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr int kTitleClearMs = 250; // how long a clicked basket title stays green

    explicit TfrmQualitySelection(QWidget *parent = nullptr);

    bool Confirmed() const { return confirmed(); }

    // Builds one column per basket of the server's spGetAllBaskets (active rows only); the
    // columns built before a failure stay.
    void BuildBasketPanels();
    // Fills the check list from SpOverviewActiveQualities, ticking the ids of ConditionIDs.
    void LoadConditions(const QString &ConditionIDs);
    // The ticked conditions as a condition list, in the list's (alphabetical) order; ";" for none.
    QString ConditionList() const;

    void BasketTitleClick(Panel *Title);
    void tmrClearPanelTimer();
    void acClearAllExecute();

    // The controls and commands, as the window's design names them.
    Panel *pnlInfo = nullptr;
    QLabel *lblInfo = nullptr;
    Panel *pnlBaskets = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    CheckList *clQuality = nullptr;
    Action *acClearAll = nullptr;
    ActionButton *btnClearAll = nullptr;
    QTimer *tmrClearPanel = nullptr;
    Panel *ClickedTitle = nullptr; // the basket title clicked last; none at creation
    QList<Panel *> BasketTitles;   // in the order built

private:
    QWidget *basketColumn(int left, const QString &name, QPlainTextEdit *&memo);

    QWidget *m_basketRow = nullptr; // the scroll box's content
};

// Shows the condition picker with the conditions of ConditionIDs ticked (a condition list). True
// when the user confirmed; ConditionIDs is then the new list. False after cancel or a failure,
// ConditionIDs unchanged; never raises.
bool OpenQualitySelection(QString &ConditionIDs);
