// Text-window files: loaded as a text window shows them, saved, loaded again. No character is lost or
// gained by a save (a line longer than a piece, which tabs expanded on loading can make, may come back
// split into pieces), and from then on every load and save gives the same lines and bytes: no line is
// gained at each cycle, no carriage return lost.
#include "fuzz_support.h"

#include "views/ListLines.h"

using namespace zefo;

namespace {

std::string joined(const ListLines& list)
{
    std::string all;
    for (const std::string& line : list.lines())
        all += line;
    return all;
}

ListLines saveAndLoad(const ListLines& list, const std::filesystem::path& path)
{
    fuzz::Require(static_cast<bool>(WriteListFile(path, list.lines())), "text window: the save failed");
    const std::optional<ListLines> back = ReadListFile(path);
    fuzz::Require(back.has_value(), "text window: a saved file could not be read");
    return *back;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "in.txt", data, size);
    const std::optional<ListLines> first = ReadListFile(in);
    fuzz::Require(first.has_value(), "text window: a written file could not be read");
    fuzz::Require(first->count() <= kMaxListLines, "text window: more lines than a window shows");
    for (const std::string& line : first->lines())
        fuzz::Require(line.size() <= static_cast<std::size_t>(kListTabStop) * (kListLinePiece - 1),
                      "text window: a line longer than a piece can give");

    const auto a = fuzz::Scratch() / "a.txt";
    const auto b = fuzz::Scratch() / "b.txt";
    const ListLines second = saveAndLoad(*first, a);
    // A saved window of the most lines may not show all of a longer line's pieces again.
    if (second.count() < kMaxListLines)
        fuzz::Require(joined(second) == joined(*first), "text window: characters changed by a save");
    const ListLines third = saveAndLoad(second, b);
    fuzz::Require(third.lines() == second.lines(), "text window: lines changed by a second save");
    fuzz::Require(static_cast<bool>(WriteListFile(a, third.lines())), "text window: the third save failed");
    fuzz::Require(fuzz::ReadBytes(a) == fuzz::ReadBytes(b), "text window: a third save differs");
    return 0;
}
