#pragma once

#include "platform/ui/datafieldedit.h"

// An edit for a number field of a dataset's current row, shown as DataFieldEdit shows it (the
// plain number while the box has the focus). It takes typing only while the dataset is in the
// edit state (it does not start editing by itself); then what the user types goes into the
// field at once. With a range, leaving the box
// puts a value below the lower bound at the lower bound and one above the upper bound at the
// upper bound. The dataset is not owned.
class DataNumberEdit : public DataFieldEdit
{
    Q_OBJECT

public:
    explicit DataNumberEdit(QWidget *parent = nullptr);

    // Whole numbers (the default) or decimals: what the box accepts and writes.
    void setDecimals(bool decimals) { m_decimals = decimals; }

    // A lower bound above the upper bound raises the upper bound to it; an upper bound below the
    // lower bound lowers the lower bound to it.
    void setMinimum(double minimum);
    void setMaximum(double maximum);
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    // The range is enforced when the user leaves the box (off until a bound is set).
    void setCheckRange(bool on) { m_checkRange = on; }
    bool checkRange() const { return m_checkRange; }
    // Brings the value into the range now (when the range is checked); True when it changed.
    bool enforceRange();

    // The number the box shows (0 when it shows none); whole numbers are rounded.
    double value() const { return m_value; }
    // Shows value and, while the dataset is in the edit state, writes it into the field.
    void setValue(double value);
    void showCurrent() override;

signals:
    // The user changed the text, or setValue changed the value.
    void valueChanged();
    // The user left the box, after the range was enforced.
    void left();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool editing() const;
    void writeField(double value);
    QString plainText(double value) const;

    bool m_decimals = false;
    bool m_checkRange = false;
    double m_minimum = 0;
    double m_maximum = 0;
    double m_value = 0;     // what the box shows, as a number
    bool m_writing = false; // the typed value is going into the field
};
