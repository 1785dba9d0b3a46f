#include "common/openwindow.h"
#include "common/palette.h"
#include "data/unLocalLog.h"
#include "platform/sys/appfolder.h"
#include "support/modalwindow.h"
#include "support/readback.h"

#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

int liveWindows = 0;

// A plain window (no dialog) with one edit field, counting its instances.
class PlainWindow : public QWidget
{
public:
    PlainWindow() { ++liveWindows; }
    ~PlainWindow() override { --liveWindows; }

    QLineEdit *edit = new QLineEdit(this);
};

class OpenModalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Sys::setApplicationFolder(m_dir.path());
        liveWindows = 0;
    }
    void TearDown() override
    {
        FreeLocalLog();
        Sys::setApplicationFolder(QString());
    }

    QByteArray logged() const { return localLogFiles(m_dir.path()); }

    QTemporaryDir m_dir;
};

TEST_F(OpenModalTest, StylesMaximisesShowsModallyAndFrees)
{
    bool shown = false, maximised = false, styled = false, modal = false;
    QString read;
    const WhenShown<QWidget> onWindow([&](QWidget &w) {
        auto *window = static_cast<PlainWindow *>(&w);
        shown = window->isVisible();
        maximised = window->isMaximized();
        modal = window->windowModality() == Qt::ApplicationModal;
        styled = window->edit->property("focusColor").toInt() == Palette::FocusYellow;
        window->edit->setText(QStringLiteral("gekozen"));
        window->close();
    });
    const bool result = OpenModal<PlainWindow>(
        QStringLiteral("ShowPlain"), OpenAs::Maximized, [](PlainWindow &) {},
        [&](PlainWindow &window) { read = window.edit->text(); });
    EXPECT_TRUE(result);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(maximised);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(styled);
    EXPECT_EQ(read, "gekozen");
    EXPECT_EQ(liveWindows, 0);
}

TEST_F(OpenModalTest, AFailureFreesTheWindowAndIsLoggedUnderTheRoutinesName)
{
    bool finished = false;
    const bool result = OpenModal<PlainWindow>(
        QStringLiteral("ShowPlain"), OpenAs::Normal,
        [](PlainWindow &) { throw std::runtime_error("geen gegevens"); },
        [&](PlainWindow &) { finished = true; });
    EXPECT_FALSE(result);
    EXPECT_FALSE(finished);
    EXPECT_EQ(liveWindows, 0);
    EXPECT_TRUE(logged().contains("ShowPlain : geen gegevens")) << logged().constData();
}

// A dialog that loads its data while it shows, during which the user closes it (Esc on a slow
// server); the routine returns, and a dialog that stays open is ended by OK as usual.
class LoadingDialog : public QDialog
{
protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        QEventLoop loading; // as a server request waits for its answer
        QTimer::singleShot(0, this, [this] {
            if (closeWhileShowing)
                reject();
        });
        QTimer::singleShot(10, &loading, &QEventLoop::quit);
        loading.exec();
    }

public:
    bool closeWhileShowing = false;
};

TEST_F(OpenModalTest, ADialogClosedWhileItShowsEndsTheRoutine)
{
    for (const bool closeWhileShowing : {true, false}) {
        LoadingDialog dialog;
        dialog.closeWhileShowing = closeWhileShowing;
        // Were the routine to wait on the hidden dialog, this ends the wait and the test fails.
        bool rescued = false;
        QTimer rescue;
        rescue.setSingleShot(true);
        QObject::connect(&rescue, &QTimer::timeout, [&] {
            rescued = true;
            dialog.show(); // only a visible dialog ends its own wait as it hides
            dialog.done(QDialog::Rejected);
        });
        rescue.start(10000);
        const WhenShown<LoadingDialog> onDialog([](LoadingDialog &d) { d.accept(); },
                                                ModalWatch::MayShow);
        ShowStyledModal(&dialog, OpenAs::Normal);
        EXPECT_FALSE(rescued) << closeWhileShowing;
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), closeWhileShowing ? QDialog::Rejected : QDialog::Accepted);
    }
}

} // namespace
