#include "selection/isomer_database.h"

#include "base/number_text.h"
#include "nucdata/NuclearData.h"
#include "options/s_paths.h"
#include "platform/DBF.h"
#include "platform/user_hooks.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/transport_in_force.h"

#include <memory>

namespace zefo {

const std::array<s_isomer_field, kIsomerColumns>& InitIsomerFieldTable()
{
    static constexpr const char* kAny = "(-} ";   // every character from "(" to "}", and the blank
    static const std::array<s_isomer_field, kIsomerColumns> table = {{
        {1, 0, "0-9. ", "50"},        // gamma energy, keV
        {1, 0, "0-9. ", "10"},        // isomeric ratio, %
        {1, 0, "0-9.eE+ -", "1"},     // half-life, us
        {1, 0, kAny, "50"},           // level energy, keV
        {0, 0, kAny, " "},            // J pi
        {1, 0, kAny, "100"},          // I gamma, %
        {0, 0, kAny, " "},            // M gamma
        {1, 0, kAny, " "},            // mixing ratio
        {1, 0, kAny, " "},            // conversion coefficient
        {0, 0, kAny, "ZEFO"},         // data source
        {0, 0, kAny, " "},            // user name
    }};
    return table;
}

int OpenIsomerDatabase(NuclearData& data, const s_paths& paths)
{
    if (!data.isomerTable)
        data.isomerTable = std::make_unique<DBF>();
    DBF& table = *data.isomerTable;
    if (table.open)
        d_close(table);
    std::string path = paths.isomerDatabaseFile;
    if (path.empty() || path.front() != '/')
        path = paths.binFolder() + path;
    table.path = path;
    int result = d_open(table);
    if (result != kDbfOk) {
        MessageBox(StringPrintf("Isomer database error! [code=%d]", result), path, MB_ICONINFORMATION);
    } else if (table.fieldCount != kIsomerFieldCount) {
        MessageBox("Wrong database structure!", path, MB_ICONSTOP);
        d_close(table);
        result = 1;
    }
    RebuildIsomerStore();
    return result;
}

} // namespace zefo
