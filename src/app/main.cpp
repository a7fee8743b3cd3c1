// The program: the Qt application with the C number format for the core, then the program's entry.
#include "app/program_entry.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // QApplication takes the user's locale; numbers read and printed by the core must keep the decimal point.
    std::setlocale(LC_NUMERIC, "C");
    // An installed program finds its data at ZEFO_INSTALLED_DATA_FOLDER from its own folder.
    return zefo::OwlMain(argc, argv, ZEFO_INSTALLED_DATA_FOLDER);
}
