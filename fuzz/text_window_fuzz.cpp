// Text-window files: loaded as a text window shows them, saved, loaded again. What was loaded comes back
// line for line (no line gained, no carriage return lost), and a second save is byte for byte the first.
#include "fuzz_support.h"

#include "views/ListLines.h"

using namespace zefo;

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
    fuzz::Require(static_cast<bool>(WriteListFile(a, first->lines())), "text window: the save failed");
    const std::optional<ListLines> second = ReadListFile(a);
    fuzz::Require(second.has_value() && second->lines() == first->lines(), "text window: lines changed by a save");
    fuzz::Require(static_cast<bool>(WriteListFile(b, second->lines())), "text window: the second save failed");
    fuzz::Require(fuzz::ReadBytes(a) == fuzz::ReadBytes(b), "text window: a second save differs");
    return 0;
}
