// Calibration tables of the optical blocks (.cal, the whole file): read quietly and with the user told.
// A table is made only within the stated limits and what the file holds; a refused file leaves no table;
// conversions between its columns run on whatever it holds. Every value taken is finite, and UTF-8
// byte-order marks in front of the file or of any later line change nothing read, neither the table nor
// the message of a refusal (a mark in front of a row read its first value as 0).
#include "fuzz_support.h"

#include "dialogs/optics/calibration_table.h"
#include "platform/user_hooks.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What a read gives: its result, the table's shape and values, and the messages said.
struct TableRead {
    int result = 0;
    int columns = 0;
    int rows = 0;
    std::vector<double> values;
    std::vector<std::string> messages;
    bool operator==(const TableRead&) const = default;
};

} // namespace

using namespace zefo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ScriptedUserHooks hooks;   // the messages are recorded, not shown
    static ScopedUserHooks installed(hooks);
    const auto folder = fuzz::Scratch() / "calibrations";
    std::filesystem::create_directories(folder);
    fuzz::WriteInput(folder / "in.cal", data, size);
    const long lines = static_cast<long>(std::count(data, data + size, static_cast<std::uint8_t>('\n'))) + 1;
    const auto readAs = [&](bool tellUser, CalibrationTable& table) {
        hooks.messages.clear();
        TableRead read;
        read.result = table.Read("in.cal", folder, tellUser);
        read.columns = table.Columns();
        read.rows = table.Rows();
        for (int x = 0; x < table.Columns(); ++x)
            for (int y = 0; y < table.Rows(); ++y)
                read.values.push_back(table.At(x, y));
        for (const auto& message : hooks.messages)
            read.messages.push_back(message.caption + ": " + message.text);
        return read;
    };
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const bool tellUser : {false, true}) {
        CalibrationTable table;
        const TableRead first = readAs(tellUser, table);
        for (const std::string& other : {fuzz::OtherByteOrderMarking(bytes), fuzz::WithoutLineStartMarks(bytes)}) {
            fuzz::WriteInput(folder / "in.cal", other);
            CalibrationTable marked;
            fuzz::Require(readAs(tellUser, marked) == first,
                          "calibration table: a byte-order mark in front of a line changed what was read");
        }
        fuzz::WriteInput(folder / "in.cal", data, size);
        hooks.messages.clear();
        const int result = table.Read("in.cal", folder, tellUser);
        for (const double value : first.values)
            fuzz::Require(std::isfinite(value), "calibration table: a value that is not finite");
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
