// The program: the Qt application with the C number format for the core, then the program's entry.
#include "app/program_entry.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // QApplication takes the user's locale; numbers read and printed by the core must keep the decimal point.
    std::setlocale(LC_NUMERIC, "C");
    return zefo::OwlMain(argc, argv);
}
