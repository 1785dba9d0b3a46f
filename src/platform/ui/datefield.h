#pragma once

#include "platform/rtl/datetime.h"

#include <QWidget>

class QCalendarWidget;
class QLineEdit;
class QFrame;
class QToolButton;

// A date that may also be empty: typed as dd-mm-yyyy (a text that is no date yet changes nothing,
// and leaving the field shows the date again) or picked from a calendar whose foot holds
// "VANDAAG" and "WIS". dateChanged reports every change of the date, whether the user or the code
// made it, and only a real change.
class DateField : public QWidget
{
    Q_OBJECT

public:
    explicit DateField(QWidget *parent = nullptr);

    bool isEmpty() const { return !m_date.isValid(); }
    // The whole day; day 0 when empty.
    Rtl::DateTime date() const;
    QDate qdate() const { return m_date; }
    void setDate(Rtl::DateTime value);
    void setDate(QDate value);
    void clear() { setDate(QDate()); }

    // The calendar below the field, as its button opens it.
    void showCalendar();
    QLineEdit *edit() const { return m_edit; }
    QToolButton *todayButton() const { return m_today; }
    QToolButton *clearButton() const { return m_clear; }

signals:
    void dateChanged();

private:
    void edited(const QString &text);
    void show(QDate value);

    QDate m_date;
    QLineEdit *m_edit = nullptr;           // child
    QToolButton *m_dropDown = nullptr;     // child
    QFrame *m_popup = nullptr;             // child, a pop-up window
    QCalendarWidget *m_calendar = nullptr; // child of the pop-up
    QToolButton *m_today = nullptr;        // child of the pop-up
    QToolButton *m_clear = nullptr;        // child of the pop-up
};
