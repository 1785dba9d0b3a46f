#include <QApplication>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <cstdio>

// Every test executable runs with one QApplication, so window tests and socket tests share it.
// What the program and Qt keep in the user's folders (the settings store, the file dialogs'
// history) goes to a temporary folder of the run: a test run leaves ~/.config as it was.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "no temporary folder for the tests' settings\n");
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
