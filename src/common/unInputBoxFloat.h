#pragma once

#include "common/dialogframe.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;
class ToolBar;

// A modal box asking for a number with two decimals, with optional lower and upper bounds that
// OK enforces. The number is typed with the system's decimal separator; "," and "." both give it.
class TfrmInputBoxFloat : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr QSize kSize{367, 115}; // client pixels

    explicit TfrmInputBoxFloat(QWidget *parent = nullptr);

    // Bounds are kept rounded to two decimals; a bound that is not a finite number is not checked.
    void setBounds(bool checkMin, bool checkMax, double min, double max);
    bool checkMinimum() const { return m_checkMinimum; }
    bool checkMaximum() const { return m_checkMaximum; }
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    // Rounded to two decimals; the field shows it when the box shows.
    void setInitialValue(double value);
    double initialValue() const { return m_initialValue; }

    // Places the field right of the prompt and the spin buttons right of the field.
    void layOutInput();

    // The bound checks, then confirmed := True and close.
    void acOKExecute() override;
    void spValueDownClick();
    void spValueUpClick();

    ToolBar *tbMain = nullptr; // the frame's tool bar
    QLabel *lblInput = nullptr;
    QLineEdit *jveInput = nullptr;
    QWidget *spValue = nullptr; // holds the two spin buttons
    QToolButton *spValueDown = nullptr;
    QToolButton *spValueUp = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Checks one bound; false (after the message) when the entry breaks it or is unreadable.
    bool passesBound(bool isMinimum);

    double m_initialValue = 0.0;
    bool m_checkMinimum = false;
    bool m_checkMaximum = false;
    double m_minimum = 0.0;
    double m_maximum = 0.0;
    bool m_keysWatched = false;
};

// Rounds to two decimals, halves away from zero: value / 0.01 ± 0.5, cut toward zero, × 0.01.
double RoundTo2Decimals(double value);

// A number as general text: at most 15 significant digits, no trailing zeros, the system's
// decimal separator, no thousands separator (with a comma separator 1.5 shows as "1,5").
QString FloatToGeneralText(double value);

// Text with the system's decimal separator read as a finite number; nothing when it is not one.
std::optional<double> ReadFloat(const QString &text);

// The same text read as a decimal into whole hundredths, the fraction beyond them cut off toward
// zero (so "0.999" gives 99 and "10.009" gives 1000). Beyond ±10^17 the result is held there.
std::optional<std::int64_t> ReadHundredths(const QString &text);

// Asks for a number under Caption (shown as given). Value opens the box, rounded to two decimals,
// and receives the entry afterwards (−1 when it is no number), also when the user cancelled.
// True only when the user confirmed and the entry is not negative; never raises.
bool OpenInputBoxFloat(const QString &Caption, const QString &Prompt, bool CheckMin, bool CheckMax,
                       double Min, double Max, double &Value);
