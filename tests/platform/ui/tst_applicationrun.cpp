#include "platform/ui/applicationrun.h"
#include "platform/ui/trayicon.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

TEST(ApplicationRun, AnEndAskedForBeforeTheLoopRunsEndsTheLoopAtOnce)
{
    ClearTerminateRequest();
    TerminateApplication();
    EXPECT_TRUE(ApplicationTerminated());

    // A loop that did start would only end through this timer. It ends with the test, so it never
    // fires into a later test's event loop.
    bool timerRan = false;
    QObject scope;
    QTimer::singleShot(2000, &scope, [&] {
        timerRan = true;
        QCoreApplication::exit(1);
    });
    EXPECT_EQ(RunApplication(), 0);
    EXPECT_FALSE(timerRan);
    ClearTerminateRequest();
}

TEST(ApplicationRun, AnEndAskedForInsideTheLoopEndsIt)
{
    ClearTerminateRequest();
    QTimer::singleShot(0, [] { TerminateApplication(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(RunApplication(), 0);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(ApplicationTerminated());
    ClearTerminateRequest();
    EXPECT_FALSE(ApplicationTerminated());
}

TEST(TrayIcon, WithoutANotificationAreaItKeepsItsHintAndShowsNothing)
{
    TrayIcon tray;
    tray.setHint(QStringLiteral("ZELMAR BLOEMBOLLENVEILING\rBrintal"));
    tray.setActive(true);
    EXPECT_TRUE(tray.active());
    EXPECT_FALSE(tray.shown()); // the offscreen desktop has none
    EXPECT_EQ(tray.hint(), QStringLiteral("ZELMAR BLOEMBOLLENVEILING\rBrintal"));
    tray.setActive(false);
    EXPECT_FALSE(tray.active());
}
