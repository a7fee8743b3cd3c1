#include "session/program_start.h"

#include "base/file_support.h"
#include "base/number_text.h"
#include "nucdata/NuclearData.h"
#include "options/s_paths.h"
#include "platform/DBF.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace zefo {

namespace {
// Not program state: how the process ends, replaced only by tests.
std::function<void(int)>& exitFunction()
{
    static std::function<void(int)> exit;
    return exit;
}
} // namespace

int StartModeOf(std::string_view fileArgument)
{
    std::string extension;   // stays empty for an extension of 30 characters or more
    ExtensionOf(fileArgument, extension);
    for (char& c : extension)
        c = AsciiLower(c);
    if (extension == "zpp")
        return 1;
    if (extension == "zcn")
        return 2;
    if (extension == "motsec")
        return 3;
    if (extension == "motrace")
        return 4;
    return 5;
}

void RecordCommandLine(s_paths& paths, std::string_view programPath, int argc, const char* const* argv)
{
    paths.programFolder = std::string(programPath);
    if (argc < 2 || !argv || !argv[1]) {
        paths.startMode = 0;
        paths.commandLineFile.clear();
        return;
    }
    paths.commandLineFile = argv[1];
    paths.startMode = StartModeOf(paths.commandLineFile);
}

void PrepareTableRecords(NuclearData& data, const s_paths& paths)
{
    data.isotopeTable = std::make_unique<DBF>(paths.programFolder + "bin/zefo2016.dbf");
    data.isomerTable = std::make_unique<DBF>(paths.programFolder + "bin/isomer.dbf");
}

void CloseTableRecords(NuclearData& data)
{
    for (DBF* table : {data.isotopeTable.get(), data.isomerTable.get()})
        if (table && table->open)
            d_close(*table);
}

void ExitProgram(int code)
{
    if (exitFunction()) {
        exitFunction()(code);
        return;
    }
    std::_Exit(code);
}

std::function<void(int)> SetExitFunction(std::function<void(int)> exit)
{
    std::function<void(int)> previous = std::move(exitFunction());
    exitFunction() = std::move(exit);
    return previous;
}

} // namespace zefo
