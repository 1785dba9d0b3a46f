#include "common/openwindow.h"
#include "common/palette.h"
#include "data/unLocalLog.h"
#include "platform/sys/appfolder.h"
#include "support/modalwindow.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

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

    QByteArray logged() const
    {
        QByteArray all;
        const QDir logging(m_dir.filePath(QStringLiteral("LOGGING")));
        for (const QString &name : logging.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
            QFile f(logging.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                all += f.readAll();
        }
        return all;
    }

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

} // namespace
