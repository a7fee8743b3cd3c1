// Calibration tables of the optical blocks (.cal, the whole file): read quietly and with the user told.
// A table is made only within the stated limits and what the file holds; a refused file leaves no table;
// conversions between its columns run on whatever it holds.
#include "fuzz_support.h"

#include "dialogs/optics/calibration_table.h"
#include "platform/user_hooks.h"

#include <algorithm>

using namespace zefo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ScriptedUserHooks hooks;   // the messages are recorded, not shown
    static ScopedUserHooks installed(hooks);
    const auto folder = fuzz::Scratch() / "calibrations";
    std::filesystem::create_directories(folder);
    fuzz::WriteInput(folder / "in.cal", data, size);
    const long lines = static_cast<long>(std::count(data, data + size, static_cast<std::uint8_t>('\n'))) + 1;
    for (const bool tellUser : {false, true}) {
        hooks.messages.clear();
        CalibrationTable table;
        const int result = table.Read("in.cal", folder, tellUser);
        if (result != CalibrationTable::kRead) {
            fuzz::Require(result == CalibrationTable::kBadFormat && table.Columns() == 0,
                          "calibration table: a refused file left a table");
            fuzz::Require(!tellUser || (hooks.messages.size() == 1 && hooks.messages[0].text.starts_with("Bad format!")),
                          "calibration table: a refused file without its message");
            continue;
        }
        const int columns = table.Columns();
        const int rows = table.Rows();
        fuzz::Require(columns >= 2 && columns <= CalibrationTable::kMaxColumns && rows >= 2 &&
                          rows <= CalibrationTable::kMaxRows && rows < lines,
                      "calibration table: a table beyond the limits or the file");
        for (int x = 0; x < columns; ++x)
            for (int y = 0; y < columns; ++y)
                (void)table.Convert(x, y, table.At(x, rows / 2) * 0.5);
    }
    return 0;
}
