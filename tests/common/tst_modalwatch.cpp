// The test kit's modal watch: a box that no watch expects fails the test with its text and is
// closed, so a fault that brings up a box ends its test instead of leaving it waiting.

#include "common/unInputBoxFloat.h"
#include "common/unWarningMessage.h"
#include "rules/ruletexts.h"
#include "support/modalwindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;

TEST(ModalWatch, ABoxNoWatchExpectsFailsTheTestWithItsTextAndIsClosed)
{
    const struct
    {
        const char *name;
        bool insideAnotherWindow; // the box shows while the watched window's handler runs
    } cases[] = {{"before the watched window", false}, {"inside its handler", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::TestPartResultArray failures;
        bool confirmed = true;
        double value = 5;
        {
            const ::testing::ScopedFakeTestPartResultReporter intercept(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                &failures);
            const WhenShown<TfrmInputBoxFloat> onBox(
                [&](TfrmInputBoxFloat &box) {
                    // Below the box's minimum: its warning is what nobody watches for.
                    box.jveInput->setText(QStringLiteral("1"));
                    QTest::keyClick(&box, Qt::Key_F2);
                    QTest::keyClick(&box, Qt::Key_F12);
                },
                ModalWatch::MayShow);
            if (c.insideAnotherWindow)
                confirmed = OpenInputBoxFloat("Prijs", "NIEUWE PRIJS", true, false, 2, 0, value);
            else
                confirmed = ShowWarningMessage(QStringLiteral("Onverwacht bericht"), true);
        }
        ASSERT_EQ(failures.size(), 1);
        const std::string message = failures.GetTestPartResult(0).message();
        EXPECT_THAT(message, HasSubstr("TfrmWarningMessage"));
        EXPECT_THAT(message,
                    HasSubstr(c.insideAnotherWindow
                                  ? QString(Rules::MinimumValue).toUpper().trimmed().toStdString()
                                  : std::string("ONVERWACHT BERICHT")));
        EXPECT_FALSE(confirmed);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

} // namespace
