#pragma once

#include "common/unStandaardOverview.h"

#include <QString>

class QLabel;
class QRadioButton;
class QToolButton;

// The bids of the user, or of the end buyer a commissionair works for, as the auction system
// holds them: by default those it did not accept, each with its reason, and on request all that
// are still open. It reads one stored procedure and changes nothing.
class TfrmInvalidBids : public TfrmStandardOverview
{
    Q_OBJECT

public:
    explicit TfrmInvalidBids(QWidget *parent = nullptr);

    // (Re)opens the bids of the selected end buyer when a commissionair chose one, otherwise of
    // the logged-in user; the choice's filter stays in force.
    void RefreshUserBids();

    void RzRadioButton1Click();
    void RzRadioButton3Click();
    void cxGridDBTableView1DblClick();
    void cxGridDBTableView1FocusedRecordChanged();
    void acEindGebruikersExecute();

    QToolButton *btnEndUser = nullptr; // the header's end-buyer link
    Panel *RzPanel2 = nullptr;
    QRadioButton *RzRadioButton3 = nullptr; // "TOON ALLE OPENSTAANDE BIEDINGEN"
    QRadioButton *RzRadioButton1 = nullptr; // "TOON ALLE NIET GEACCEPTEERDE BIEDINGEN"
    QLabel *lblReject = nullptr;
    Action *acEindGebruikers = nullptr;

private:
    void buildControls();
    void addCommands();
    void bindData();
    // The filter and the title of a choice.
    void applyChoice(const QString &Filter, const QString &Title);
    // The row's reason with the blanks at both ends removed; empty without rows.
    QString currentReason() const;
};

// The text of the "OPMERKING" column for a bid state as the cell shows it: the reason of a state
// the auction system sets, empty for every other.
QString BidActiveText(const QString &CellText);

// Opens the window modally; True when it was shown and closed, False when a failure stopped it.
bool ShowInvalidBids();
