/*
 * Tests the two input dialogs opened by OpenInputBox and OpenInputBoxFloat. The text box
 * upper-cases its caption, trims the value it writes back and reports whether F2 or Return
 * confirmed it. The number box shows and reads numbers in the default locale's notation, rounds to
 * hundredths, and on Return checks optional bounds, showing a warning and staying open when the
 * entry fails. Window tests drive each box from a WhenShown handler while the open call waits, and
 * LocaleScope fixes the notation.
 */
#include "common/unInputBox.h"
#include "common/unInputBoxFloat.h"
#include "common/unWarningMessage.h"

#include "platform/ui/actionbutton.h"
#include "platform/ui/panel.h"
#include "rules/ruletexts.h"
#include "support/modalwindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Remembers the text of the warning box, when one shows, and closes it with F2.
WhenShown<TfrmWarningMessage> answerWarning(QString *text, ModalWatch::Expectation expectation)
{
    // The handler writes through text, so the string must outlive the returned watch; the caller
    // decides whether the box must show or only may.
    return WhenShown<TfrmWarningMessage>(
        [text](TfrmWarningMessage &box) {
            *text = box.memWarning->toPlainText();
            QTest::keyClick(&box, Qt::Key_F2);
        },
        expectation);
}

bool noInputWindowLeft()
{
    // Flushes pending deferred deletions first, so a box released with deleteLater no longer
    // counts as a top-level widget.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<TfrmInputBox *>(w) || qobject_cast<TfrmInputBoxFloat *>(w))
            return false;
    }
    return true;
}

// Sets the program's locale for one test and puts the old one back.
class LocaleScope
{
public:
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_old); }

private:
    // Member initialisers run before the constructor body, so this captures the default locale
    // from before setDefault, which the destructor then restores.
    QLocale m_old = QLocale();
};

const QLocale Dutch(QLocale::Dutch, QLocale::Netherlands);
const QLocale English(QLocale::English, QLocale::UnitedStates);

// ---- the text box

TEST(InputBox, KeysConfirmOrCancelAndTheValueIsTrimmedEitherWay)
{
    struct Case
    {
        Qt::Key key;
        bool result;
    };
    const Case cases[] = {
        {Qt::Key_F2, true}, {Qt::Key_Return, true}, {Qt::Key_F12, false}, {Qt::Key_Escape, false}};
    for (const Case &c : cases) {
        QString caption;
        QString field;
        const WhenShown<TfrmInputBox> onBox([&](TfrmInputBox &box) {
            caption = box.pnlTitle->caption();
            field = box.edInput->text();
            EXPECT_EQ(box.lblInput->text(), "PARTIJNUMMER");
            EXPECT_EQ(box.btnOk->text(), "F2 : OK");
            EXPECT_EQ(box.btnCancel->text(), "F12 : ANNULEER");
            EXPECT_EQ(QApplication::focusWidget(), box.edInput);
            // Moves the cursor to the end without selecting, so the typed text is appended to the
            // prefilled value instead of replacing it.
            box.edInput->end(false);
            QTest::keyClicks(box.edInput, " 12 ");
            // Inserted directly rather than sent as key presses; the field now holds "\t 1001 12
            // \t\x01", and the written value drops both ends to "1001 12".
            box.edInput->insert(QStringLiteral("\t\x01"));
            QTest::keyClick(&box, c.key);
        });
        QString value = QStringLiteral("\t 1001");
        const bool result = OpenInputBox("Zoek partij é", "PARTIJNUMMER", value);
        EXPECT_EQ(result, c.result) << QKeySequence(c.key).toString().toStdString();
        EXPECT_EQ(caption, "ZOEK PARTIJ é"); // only a to z become capitals
        EXPECT_EQ(field, "\t 1001");
        // The value is written back trimmed even when F12 or Esc cancels, so callers must go by
        // the returned flag, not the value.
        EXPECT_EQ(value, "1001 12");
        EXPECT_TRUE(noInputWindowLeft());
    }
}

TEST(InputBox, FieldEndsThirtyPixelsBeforeTheRightEdge)
{
    for (const QString &prompt : {QStringLiteral("A"), QStringLiteral("NAAM VAN HET FILTER")}) {
        int labelRight = 0;
        QRect field;
        const WhenShown<TfrmInputBox> onBox([&](TfrmInputBox &box) {
            // QRect::right() is left plus width minus one, hence the added one to get the edge
            // just past the label.
            labelRight = box.lblInput->geometry().right() + 1;
            field = box.edInput->geometry();
            QTest::keyClick(&box, Qt::Key_Escape);
        });
        QString value;
        OpenInputBox("Filter", prompt, value);
        EXPECT_EQ(field.left(), labelRight + 30) << prompt.toStdString();
        EXPECT_EQ(field.right() + 1, TfrmInputBox::kSize.width() - 30) << prompt.toStdString();
    }
}

// The drag is driven through the title panel's handlers: moving 20 right and 5 down from the press
// point moves the box by that offset and lowers its opacity to about 150 of 255 until a left
// release.
TEST(InputBox, DraggingTheTitleMovesAndFadesTheBox)
{
    TfrmInputBox box;
    box.show();
    const QPoint start = box.pos();
    box.pnlTitleMouseDown(Qt::LeftButton, QPoint(10, 10));
    box.pnlTitleMouseMove(QPoint(30, 15));
    EXPECT_EQ(box.pos(), start + QPoint(20, 5));
    EXPECT_NEAR(box.windowOpacity(), 150 / 255.0, 0.01);
    box.pnlTitleMouseUp(Qt::RightButton);
    EXPECT_TRUE(box.dragging());
    box.pnlTitleMouseUp(Qt::LeftButton);
    EXPECT_FALSE(box.dragging());
    EXPECT_EQ(box.windowOpacity(), 1.0);
}

// ---- the number box: pure parts

TEST(InputBoxFloat, RoundingAndGeneralText)
{
    LocaleScope scope(English);
    const struct
    {
        double in;
        double rounded;
    } rounding[] = {{1.006, 1.01}, {2.344, 2.34}, {-2.345, -2.35}, {0.0, 0.0}, {10.009, 10.01}};
    for (const auto &c : rounding)
        EXPECT_NEAR(RoundTo2Decimals(c.in), c.rounded, 1e-12) << c.in;

    // General text drops trailing zeros and uses no exponent for these values: 2.0 gives 2 and
    // negative zero gives 0 without a sign.
    EXPECT_EQ(FloatToGeneralText(1.5), "1.5");
    EXPECT_EQ(FloatToGeneralText(2.0), "2");
    EXPECT_EQ(FloatToGeneralText(-0.0), "0");
    EXPECT_EQ(FloatToGeneralText(RoundTo2Decimals(1.15)), "1.15");
    EXPECT_EQ(FloatToGeneralText(123456789.12), "123456789.12");
    LocaleScope dutch(Dutch);
    EXPECT_EQ(FloatToGeneralText(1.5), "1,5");
    EXPECT_EQ(FloatToGeneralText(1234.25), "1234,25"); // no thousands separator
}

TEST(InputBoxFloat, ReadingTextAsNumberAndAsHundredths)
{
    LocaleScope scope(Dutch);
    // Hundredths are cut toward zero, not rounded: 0,999 gives 99, -0,999 gives -99, 10,009 gives
    // 1000 and 12345e-6 gives 1. Surrounding blanks, a bare leading or trailing comma and an
    // exponent are all accepted.
    const struct
    {
        const char *text;
        std::optional<double> number;
        std::optional<std::int64_t> hundredths;
    } cases[] = {
        {"1,15", 1.15, 115},
        {"0,999", 0.999, 99},
        {"10,009", 10.009, 1000},
        {"10,5", 10.5, 1050},
        {"-0,999", -0.999, -99},
        {" 7 ", 7.0, 700},
        {",5", 0.5, 50},
        {"3,", 3.0, 300},
        {"1,5e2", 150.0, 15000},
        {"12345e-6", 0.012345, 1},
        {"1e300", 1e300, 100'000'000'000'000'000LL}, // held at 10^17
        {"0e99999", 0.0, 0},
        {"1.5", std::nullopt, std::nullopt}, // not the system's separator
        {"1.000,5", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"1e999", std::nullopt, std::nullopt}, // not finite
        {"inf", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        const auto number = ReadFloat(QString::fromUtf8(c.text));
        // ASSERT ends the test on a mismatch, so the dereference below never touches an empty
        // expected value.
        ASSERT_EQ(number.has_value(), c.number.has_value()) << c.text;
        if (number) {
            EXPECT_DOUBLE_EQ(*number, *c.number) << c.text;
        }
        EXPECT_EQ(ReadHundredths(QString::fromUtf8(c.text)), c.hundredths) << c.text;
    }
}

// ---- the number box: the window

// The input box's message for a value raised to its minimum, as the box shows it.
QString minimumSet(const char *bound)
{
    // Upper-cases the rule's minimum text and appends the bound as given, so minimumSet("2.35")
    // matches the message for a minimum of 2.345 after rounding.
    return QString(Rules::MinimumValue).toUpper() + QLatin1String(bound);
}

// One press of Return in the number box: which bounds apply, what was typed, the warning expected,
// and what the field holds afterwards when the box stays open.
struct OkCase
{
    const char *name;
    bool checkMin;
    bool checkMax;
    double min;
    double max;
    const char *entry;
    QString message; // empty: the box closes
    const char *fieldAfter;
};

TEST(InputBoxFloat, BoundsMessagesAndResults)
{
    LocaleScope scope(English);
    // With a minimum checked, a negative entry counts as unreadable rather than below the minimum.
    // 10.009 lies within a hundredth of the maximum of 10 and is accepted, a minimum of 2.345
    // becomes 2.35, which 2.34 falls below, and an out-of-range entry is replaced by the bound in
    // the field.
    const OkCase cases[] = {
        {"unreadable under a minimum", true, false, 1, 0, "abc", "ONGELDIGE WAARDE INGEGEVEN!",
         "abc"},
        {"-1 counts as unreadable", true, false, 1, 0, "-1", "ONGELDIGE WAARDE INGEGEVEN!", "-1"},
        {"unreadable under a maximum", false, true, 0, 10, "", "ONGELDIGE WAARDE INGEGEVEN!", ""},
        {"below the minimum", true, false, 1, 0, "0.999", minimumSet("1"), "1"},
        {"the minimum itself", true, false, 1.15, 0, "1.15", "", ""},
        {"above the maximum by a fraction of a hundredth", false, true, 0, 10, "10.009", "", ""},
        {"above the maximum", false, true, 0, 10, "10.5", "DE MAXIMUM WAARDE IS INGESTELD OP : 10",
         "10"},
        {"a minimum rounded to hundredths", true, true, 2.345, 5, "2.34", minimumSet("2.35"),
         "2.35"},
        {"infinite text under a maximum", false, true, 0, 10, "1e999",
         "ONGELDIGE WAARDE INGEGEVEN!", "1e999"},
    };
    for (const OkCase &c : cases) {
        QString message;
        QString fieldAfter;
        bool stayedOpen = false;
        const WhenShown<TfrmInputBoxFloat> onBox([&](TfrmInputBoxFloat &box) {
            box.jveInput->setText(QString::fromUtf8(c.entry));
            // Created inside the handler so it covers only the Return press; MayShow lets a
            // closing case pass with no warning, while one that does show lands in message and
            // fails the empty check below.
            const WhenShown<TfrmWarningMessage> onWarning = answerWarning(
                &message, !c.message.isEmpty() ? ModalWatch::MustShow : ModalWatch::MayShow);
            QTest::keyClick(box.jveInput, Qt::Key_Return);
            stayedOpen = box.isVisible();
            fieldAfter = box.jveInput->text();
            if (stayedOpen)
                QTest::keyClick(&box, Qt::Key_Escape);
        });
        double value = 3;
        OpenInputBoxFloat("Prijs", "NIEUWE PRIJS", c.checkMin, c.checkMax, c.min, c.max, value);
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(stayedOpen) << c.name;
            EXPECT_EQ(message.trimmed(), c.message) << c.name;
            EXPECT_EQ(fieldAfter, QString::fromUtf8(c.fieldAfter)) << c.name;
        } else {
            EXPECT_FALSE(stayedOpen) << c.name;
            EXPECT_TRUE(message.isEmpty()) << c.name;
            // The written value is the entry as read, not rounded: 10.009 comes back as 10.009.
            EXPECT_DOUBLE_EQ(value, ReadFloat(QString::fromUtf8(c.entry)).value()) << c.name;
        }
        EXPECT_TRUE(noInputWindowLeft()) << c.name;
    }
}

// With both checks off, F2 closes the box and the flag is true only for a readable, non-negative
// number; the value is written even when the flag is false, -1 for empty text.
TEST(InputBoxFloat, ResultNeedsConfirmationAndANonNegativeNumber)
{
    LocaleScope scope(English);
    const struct
    {
        const char *entry;
        Qt::Key key;
        bool result;
        double value;
    } cases[] = {
        {"", Qt::Key_F2, false, -1},   // no checks: the box closes, the value is no number
        {"-2", Qt::Key_F2, false, -2}, // negative
        {"0", Qt::Key_F2, true, 0},
        {"12.5", Qt::Key_Return, true, 12.5},
        {"12.5", Qt::Key_Escape, false, 12.5}, // cancelled, the value still written
        {"12.5", Qt::Key_F12, false, 12.5},
    };
    for (const auto &c : cases) {
        const WhenShown<TfrmInputBoxFloat> onBox([&](TfrmInputBoxFloat &box) {
            box.jveInput->setText(QString::fromUtf8(c.entry));
            QTest::keyClick(box.jveInput, c.key);
        });
        double value = 99;
        EXPECT_EQ(OpenInputBoxFloat("x", "y", false, false, 0, 0, value), c.result) << c.entry;
        EXPECT_DOUBLE_EQ(value, c.value) << c.entry;
    }
    EXPECT_TRUE(noInputWindowLeft());
}

TEST(InputBoxFloat, OpensWithTheRoundedValueInTheSystemsNotation)
{
    LocaleScope scope(Dutch);
    QString field;
    QString caption;
    QString ok;
    QString cancel;
    const WhenShown<TfrmInputBoxFloat> onBox([&](TfrmInputBoxFloat &box) {
        field = box.jveInput->text();
        caption = box.pnlTitle->caption();
        ok = box.btnOk->text();
        cancel = box.btnCancel->text();
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    // 2.499 rounds to 2.50 and shows as 2,5 in Dutch; the caller's value becomes 2.5 even though
    // Esc cancels.
    double value = 2.499;
    EXPECT_FALSE(OpenInputBoxFloat("Nieuwe prijs", "PRIJS", false, false, 0, 0, value));
    EXPECT_EQ(field, "2,5");
    EXPECT_EQ(caption, "Nieuwe prijs"); // not upper-cased
    EXPECT_EQ(ok, "F2 : &OK");
    EXPECT_EQ(cancel, "F12 : &CANCEL");
    EXPECT_DOUBLE_EQ(value, 2.5);
}

// Whichever separator is typed, the field shows the locale's own, in both Dutch and English.
TEST(InputBoxFloat, TypedSeparatorsAndSpinButtons)
{
    for (const QLocale &locale : {Dutch, English}) {
        LocaleScope scope(locale);
        const QString sep = locale.decimalPoint();
        QString typedComma;
        QString typedPoint;
        QStringList spins;
        const WhenShown<TfrmInputBoxFloat> onBox([&](TfrmInputBoxFloat &box) {
            box.jveInput->clear();
            QTest::keyClicks(box.jveInput, "1,5");
            typedComma = box.jveInput->text();
            box.jveInput->clear();
            QTest::keyClicks(box.jveInput, "2.25");
            typedPoint = box.jveInput->text();
            // Each spin click steps by one: 2.25 goes up to 3.25, then two steps down give 1.25.
            box.spValueUp->click();
            spins << box.jveInput->text();
            box.spValueDown->click();
            box.spValueDown->click();
            spins << box.jveInput->text();
            box.jveInput->setText("onzin");
            box.spValueUp->click();
            spins << box.jveInput->text();
            box.jveInput->setText("onzin");
            box.spValueDown->click();
            spins << box.jveInput->text();
            box.jveInput->setText("0");
            box.spValueDown->click(); // the spin buttons apply no bounds
            spins << box.jveInput->text();
            QTest::keyClick(&box, Qt::Key_Escape);
        });
        double value = 1;
        OpenInputBoxFloat("x", "y", true, true, 0, 5, value);
        EXPECT_EQ(typedComma, "1" + sep + "5");
        EXPECT_EQ(typedPoint, "2" + sep + "25");
        EXPECT_EQ(spins, (QStringList{"3" + sep + "25", "1" + sep + "25", "0", "0", "-1"}));
    }
}

TEST(InputBoxFloat, EnterConfirmsOnlyFromTheNumberField)
{
    LocaleScope scope(English);
    bool openAfterEnterElsewhere = false;
    const WhenShown<TfrmInputBoxFloat> onBox([&](TfrmInputBoxFloat &box) {
        box.jveInput->setText("4");
        // Return sent to the OK button leaves the box open, while F2 on the box then confirms and
        // writes 4.
        QTest::keyClick(box.btnOk, Qt::Key_Return);
        openAfterEnterElsewhere = box.isVisible();
        QTest::keyClick(&box, Qt::Key_F2);
    });
    double value = 0;
    EXPECT_TRUE(OpenInputBoxFloat("x", "y", false, false, 0, 0, value));
    EXPECT_TRUE(openAfterEnterElsewhere);
    EXPECT_DOUBLE_EQ(value, 4);
}

} // namespace
