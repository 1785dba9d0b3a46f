/*
 * Asks for a number with two decimals and checks it against optional bounds. Typed text goes
 * through splitDecimal, which cuts it into sign, digits and exponent for the system's decimal
 * separator. ReadFloat rebuilds a C-locale number from those parts. ReadHundredths moves the
 * decimal point within the digit string, so bound checks compare exact integers rather than
 * doubles. Enter in the field runs OK, and OK checks the minimum, then the maximum, before
 * confirming.
 */
#include "common/unInputBoxFloat.h"

#include "common/openwindow.h"
#include "common/palette.h"
#include "common/unWarningMessage.h"
#include "platform/ui/action.h"
#include "platform/ui/decimalkeys.h"
#include "platform/ui/panel.h"
#include "rules/ruletexts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QToolButton>

#include <cmath>
#include <limits>

namespace {

constexpr int kPromptLeft = 12;  // pixels
constexpr int kFieldGap = 30;    // pixels between prompt and field
constexpr int kFieldWidth = 110; // pixels
constexpr int kFieldHeight = 24; // pixels
constexpr int kSpinGap = 3;      // pixels between field and spin buttons
constexpr int kSpinWidth = 18;   // pixels
// The cap on both sides for hundredths. ReadHundredths and boundHundredths both hold their results
// to it, so the values they give share one range.
constexpr std::int64_t kHundredthsLimit = 100'000'000'000'000'000LL; // 10^17

QString decimalSeparator()
{
    return QLocale().decimalPoint();
}

struct Decimal
{
    bool negative = false;
    QString integerDigits;
    QString fractionDigits;
    QString exponent; // with its sign, may be empty
};

// Digits with at most one decimal separator (the system's) and an optional exponent; blanks
// around it are allowed, thousands separators are not.
std::optional<Decimal> splitDecimal(const QString &text)
{
    const QString sep = QRegularExpression::escape(decimalSeparator());
    // The pattern is cached per thread and rebuilt only when the locale's separator changes, so a
    // separator switch at run time counts from the next call.
    static thread_local QString lastSep;
    static thread_local QRegularExpression pattern;
    if (lastSep != sep) {
        lastSep = sep;
        pattern = QRegularExpression(
            QStringLiteral("^ *([+-]?)([0-9]*)(?:%1([0-9]*))?(?:[eE]([+-]?[0-9]+))? *$").arg(sep));
    }
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    Decimal d;
    d.negative = m.captured(1) == QLatin1String("-");
    d.integerDigits = m.captured(2);
    d.fractionDigits = m.captured(3);
    d.exponent = m.captured(4);
    if (d.integerDigits.isEmpty() && d.fractionDigits.isEmpty())
        return std::nullopt;
    return d;
}

// A bound in whole hundredths; bounds are already rounded to two decimals.
std::int64_t boundHundredths(double bound)
{
    // Rounded, not cut: 1.15 times 100 lies slightly below 115 in binary, and rounding still gives
    // 115.
    const double h = std::round(bound * 100.0);
    if (h >= double(kHundredthsLimit))
        return kHundredthsLimit;
    if (h <= -double(kHundredthsLimit))
        return -kHundredthsLimit;
    return std::int64_t(h);
}

} // namespace

// Example: -1.237 gives a scaled value of -123.7. Minus 0.5 that is -124.2, cut to -124, so the
// result is -1.24.
double RoundTo2Decimals(double value)
{
    const double scaled = value / 0.01;
    return std::trunc(value < 0 ? scaled - 0.5 : scaled + 0.5) * 0.01;
}

QString FloatToGeneralText(double value)
{
    if (value == 0.0)
        value = 0.0; // no "-0"
    // 'g' with 15 digits writes a dot and drops trailing zeros, so the dot is swapped for the
    // locale separator afterwards: 2.50 gives "2.5", or "2,5" under a comma locale.
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), decimalSeparator());
    return text;
}

std::optional<double> ReadFloat(const QString &text)
{
    const auto d = splitDecimal(text);
    if (!d)
        return std::nullopt;
    QString c = d->negative ? QStringLiteral("-") : QString();
    c += d->integerDigits.isEmpty() ? QStringLiteral("0") : d->integerDigits;
    if (!d->fractionDigits.isEmpty())
        c += QLatin1Char('.') + d->fractionDigits;
    if (!d->exponent.isEmpty())
        c += QLatin1Char('e') + d->exponent;
    bool ok = false;
    const double value = c.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> ReadHundredths(const QString &text)
{
    if (!ReadFloat(text))
        return std::nullopt;
    const auto d = splitDecimal(text);
    const QString digits = d->integerDigits + d->fractionDigits;
    const bool allZero =
        std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == u'0'; });
    // Any run of zeros, with any sign or exponent, is exactly zero. Answering here keeps "-0" from
    // becoming negative and skips the exponent check.
    if (allZero)
        return 0;
    long long exponent = 0;
    if (!d->exponent.isEmpty()) {
        bool ok = false;
        exponent = d->exponent.toLongLong(&ok);
        if (!ok || exponent > 100000 || exponent < -100000)
            return std::nullopt; // a finite number cannot carry such an exponent with digits
    }
    // The position of the decimal point within digits, moved two places for hundredths.
    const long long point = d->integerDigits.size() + exponent + 2;
    QString whole;
    // A point at or before the first digit leaves whole empty, and the result is 0. For example
    // ".5e-2" gives point 0 + -2 + 2 = 0.
    if (point > 0) {
        whole = digits.left(qsizetype(std::min<long long>(point, digits.size())));
        if (point > digits.size())
            whole += QString(qsizetype(std::min<long long>(point - digits.size(), 40)), u'0');
    }
    while (whole.startsWith(u'0'))
        whole.remove(0, 1);
    std::int64_t value = 0;
    // Eighteen or more digits are at least 10^17 hundredths, so they go straight to the cap
    // without a conversion that could overflow.
    if (whole.size() > 17) {
        value = kHundredthsLimit;
    } else if (!whole.isEmpty()) {
        value = std::min<std::int64_t>(whole.toLongLong(), kHundredthsLimit);
    }
    return d->negative ? -value : value;
}

// The spin buttons take no focus, so clicking them leaves the keyboard in the field. layOutInput
// runs here with an empty prompt and again once the caller has set the prompt.
TfrmInputBoxFloat::TfrmInputBoxFloat(QWidget *parent)
    : DialogFrame(
          Design{.size = kSize,
                 .frameWidth = 1,
                 .titleHeight = Chrome::BoxTitleHeight - 1, // the frame line is the other pixel
                 .titlePixels = Palette::TitlePixels,
                 .draggable = false,
                 // Enter confirms only from the number field (see eventFilter).
                 .ok = {QStringLiteral("F2 : &OK"), {QKeySequence(Qt::Key_F2)}, {}},
                 .cancel = {QStringLiteral("F12 : &CANCEL"),
                            {QKeySequence(Qt::Key_F12), QKeySequence(Qt::Key_Escape)},
                            {}}},
          parent)
{
    tbMain = tbBranchMarket;
    lblInput = addPrompt();
    jveInput = addEntryField();
    mapDecimalKeys(jveInput);

    spValue = new QWidget(this);
    auto *spinRow = new QHBoxLayout(spValue);
    spinRow->setContentsMargins(0, 0, 0, 0);
    spinRow->setSpacing(0);
    spValueDown = new QToolButton(spValue);
    spValueDown->setArrowType(Qt::DownArrow);
    spValueUp = new QToolButton(spValue);
    spValueUp->setArrowType(Qt::UpArrow);
    for (QToolButton *b : {spValueDown, spValueUp}) {
        b->setAutoRaise(true); // flat
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(kSpinWidth, kFieldHeight);
        spinRow->addWidget(b);
    }
    connect(spValueDown, &QToolButton::clicked, this, &TfrmInputBoxFloat::spValueDownClick);
    connect(spValueUp, &QToolButton::clicked, this, &TfrmInputBoxFloat::spValueUpClick);

    layOutInput();
    jveInput->setFocus();
}

void TfrmInputBoxFloat::setBounds(bool checkMin, bool checkMax, double min, double max)
{
    m_minimum = RoundTo2Decimals(min);
    m_maximum = RoundTo2Decimals(max);
    m_checkMinimum = checkMin && std::isfinite(m_minimum);
    m_checkMaximum = checkMax && std::isfinite(m_maximum);
}

void TfrmInputBoxFloat::setInitialValue(double value)
{
    m_initialValue = RoundTo2Decimals(value);
}

void TfrmInputBoxFloat::layOutInput()
{
    const int contentTop = contentRect().top();
    const int contentHeight = kSize.height() - contentTop;
    lblInput->adjustSize();
    lblInput->move(kPromptLeft, contentTop + (contentHeight - lblInput->height()) / 2);
    const int fieldLeft = lblInput->x() + lblInput->width() + kFieldGap;
    // The room left for the field after the spin buttons and an 8-pixel right margin. Example: in
    // a box 367 wide, with the prompt ending at x 162, fieldLeft is 192 and room is 367 - 8 - 3 -
    // 36 - 192 = 128, clamped to 110. A long prompt can shrink the field to 40.
    const int room = width() - 8 - kSpinGap - 2 * kSpinWidth - fieldLeft;
    const int fieldWidth = std::clamp(room, 40, kFieldWidth);
    const int top = contentTop + (contentHeight - kFieldHeight) / 2;
    jveInput->setGeometry(fieldLeft, top, fieldWidth, kFieldHeight);
    spValue->setGeometry(fieldLeft + fieldWidth + kSpinGap, top, 2 * kSpinWidth, kFieldHeight);
}

void TfrmInputBoxFloat::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show fills the field, so calling setInitialValue after that does not change
    // the text shown.
    if (!m_keysWatched) {
        // Installed last, so this filter sees the field's keys before the common style's own.
        jveInput->installEventFilter(this);
        m_keysWatched = true;
        jveInput->setText(FloatToGeneralText(m_initialValue));
    }
}

bool TfrmInputBoxFloat::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == jveInput && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is dropped so that the keypad's Enter also counts. Enter with Shift or
        // Ctrl passes on unhandled.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            mods == Qt::NoModifier) {
            acOK->execute();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmInputBoxFloat::passesBound(bool isMinimum)
{
    const QString text = jveInput->text();
    const auto number = ReadFloat(text);
    // −1 is how an unreadable entry reads, so it counts as one.
    if (!number || *number == -1.0) {
        ShowWarningMessage(QStringLiteral("Ongeldige waarde ingegeven!"), false);
        return false;
    }
    // Whole hundredths of the text as typed, not of its floating value: 1.15 is 115.
    const std::int64_t entry = ReadHundredths(text).value_or(0);
    const double bound = isMinimum ? m_minimum : m_maximum;
    const std::int64_t limit = boundHundredths(bound);
    if (isMinimum ? limit > entry : limit < entry) {
        const QString boundText = FloatToGeneralText(bound);
        ShowWarningMessage((isMinimum ? QString(Rules::MinimumValue)
                                      : QStringLiteral("De maximum waarde is ingesteld op : ")) +
                               boundText,
                           false);
        jveInput->setText(boundText);
        return false;
    }
    return true;
}

void TfrmInputBoxFloat::acOKExecute()
{
    // The minimum is checked first. A failing check shows its message and stops, so one press
    // shows at most one message.
    if (m_checkMinimum && !passesBound(true))
        return;
    if (m_checkMaximum && !passesBound(false))
        return;
    confirm();
}

void TfrmInputBoxFloat::spValueDownClick()
{
    // An unreadable entry counts as 1 here and as -1 in the up button, so either button turns it
    // into 0. Steps are whole units, and the result is not rounded to two decimals.
    jveInput->setText(FloatToGeneralText(ReadFloat(jveInput->text()).value_or(1.0) - 1.0));
}

void TfrmInputBoxFloat::spValueUpClick()
{
    jveInput->setText(FloatToGeneralText(ReadFloat(jveInput->text()).value_or(-1.0) + 1.0));
}

bool OpenInputBoxFloat(const QString &Caption, const QString &Prompt, bool CheckMin, bool CheckMax,
                       double Min, double Max, double &Value)
{
    bool confirmed = false;
    OpenModal<TfrmInputBoxFloat>(
        QStringLiteral("OpenInputBoxFloat"), OpenAs::Normal,
        [&](TfrmInputBoxFloat &form) {
            form.pnlTitle->setCaption(Caption);
            form.lblInput->setText(Prompt);
            form.setBounds(CheckMin, CheckMax, Min, Max);
            // Runs again after the prompt text is set, so the field moves right of the prompt's
            // real width.
            form.layOutInput();
            form.setInitialValue(Value);
        },
        [&](const TfrmInputBoxFloat &form) {
            // Read after the box has closed, also on cancel. An unreadable entry becomes -1, and
            // the test below turns it, like any negative entry, into a refusal.
            Value = ReadFloat(form.jveInput->text()).value_or(-1.0);
            confirmed = form.confirmed() && Value >= 0;
        });
    return confirmed;
}
