#pragma once

#include "common/dialogframe.h"
#include "platform/rtl/datetime.h"

#include <QDate>
#include <QSize>

class QDateEdit;
class QLabel;
class QPushButton;

// The period picker: a start and an end day, each with a button a day back and a day on, and
// three buttons for today, this week and this month. OK (F2 only) accepts a period whose end is
// not before its start.
class TfrmPeriodSelection : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr QSize kSize{399, 259}; // client pixels

    explicit TfrmPeriodSelection(QWidget *parent = nullptr);

    // Both fields on Day.
    void SetPeriod(QDate Start, QDate End);
    QDate StartDate() const;
    QDate EndDate() const;

    // Checks the period first: an end before the start, or a field without a date, is told and
    // the dialog stays open.
    void acOKExecute() override;
    void RzButton1Click(); // "Vandaag"
    void RzButton2Click(); // "Deze week"
    void RzButton3Click(); // "Deze maand"
    void dtEndDblClick();

    QLabel *Label1 = nullptr;
    QDateEdit *dtStart = nullptr;
    QLabel *Label2 = nullptr;
    QDateEdit *dtEnd = nullptr;
    QPushButton *RzButton4 = nullptr; // start - 1
    QPushButton *RzButton5 = nullptr; // start + 1
    QPushButton *RzButton6 = nullptr; // end - 1
    QPushButton *RzButton7 = nullptr; // end + 1
    QPushButton *RzButton1 = nullptr;
    QPushButton *RzButton2 = nullptr;
    QPushButton *RzButton3 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void bindButtons();
};

// The first day of Date's month.
Rtl::DateTime FirstDayOfMonth(Rtl::DateTime Date);
// The Monday on or before Day.
QDate FirstDayOfWeek(QDate Day);

// Asks for a period of whole days, opening on today; on OK writes both dates (no time of day)
// and returns True, otherwise leaves them as they were and returns False. A failure is logged
// and reads as no choice.
bool SelectPeriod(Rtl::DateTime &StartDate, Rtl::DateTime &EndDate);
