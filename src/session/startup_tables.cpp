#include "session/startup_tables.h"

#include "nucdata/Celement.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "base/missing_value.h"
#include "base/number_text.h"
#include "base/text_lines.h"
#include "platform/stored_path.h"
#include "session/Session.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace zefo {

namespace {
// The list's lines are short ("178Hf,12,3"); longer ones are cut here rather than read in pieces.
constexpr std::size_t kMaxIsomerLineLength = 99;

// The integer after the next comma at or after pos (0 when there is none); pos moves past that comma.
int intAfterComma(const char*& pos)
{
    if (!pos)
        return 0;
    const char* comma = std::strchr(pos, ',');
    if (!comma) {
        pos = nullptr;
        return 0;
    }
    pos = comma + 1;
    return static_cast<int>(ParseLeadingLong(pos));
}
} // namespace

int AllocateIsotopeGrids(std::string* error)
{
    Session& g = Global();
    g.nuclear.isotopeGrids = std::make_unique<NuclideStatusGrids>();
    g.nuclear.SetupStage = std::max(g.nuclear.SetupStage, 2);
    if (ReadIsotopeTableFile(error) < 0)
        return -1;
    ReadDiscoveryFile();
    return 1;
}

int ReadIsomerList()
{
    Session& g = Global();
    IsomerList& list = MadeOnFirstUse(g.nuclear.isomerList);
    list.count = 0;
    FileHandle in = OpenTextFile(ResolveStoredPath("bin\\isomers.txt", g.options.paths.programFolder));
    if (!in)
        return 0;
    list.records.fill(IsomerListEntry{});
    TextLineReader lines(in.get(), kMaxIsomerLineLength);
    std::string line;
    while (list.count < IsomerList::kCapacity && lines.next(line)) {
        Celement nucleus;
        nucleus.Parse(std::string_view(line));
        IsomerListEntry& entry = list.records[static_cast<std::size_t>(list.count)];
        // The code Z * 1000 + N names another nucleus when N is above 999: such a line lists none.
        entry.key = nucleus.GetN() <= 999 ? nucleus.GetCode() : kMissingValue;
        const char* pos = line.c_str();
        entry.documentNumber = intAfterComma(pos);
        entry.markBits = intAfterComma(pos);
        ++list.count;
    }
    return list.count;
}

} // namespace zefo
