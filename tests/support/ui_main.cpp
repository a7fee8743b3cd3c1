// The main() of every UI test executable: Qt offscreen, one QApplication, the C number format, and Qt's own
// settings in a folder of this process.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))   // discovery runs us at build time, outside ctest
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps the file dialogs' last folder and history in the user's configuration: shared by every test
    // process and the desktop, one test's folder would become the next dialog's start (a dialog opened in
    // /proc lists it for minutes). Each test process gets a configuration folder of its own.
    QTemporaryDir configuration;
    if (configuration.isValid())
        qputenv("XDG_CONFIG_HOME", configuration.path().toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");                       // as the program does after QApplication
    return RUN_ALL_TESTS();
}
