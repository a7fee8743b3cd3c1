#include "montecarlo/TransPlot_component.h"

#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"

#include <charconv>
#include <cstring>

namespace zefo {

namespace {

// The block the text names, or null.
BLOCK* findByText(const BeamLine& line, const char* text)
{
    const std::size_t n = std::strlen(text);
    if (n < 2)
        return nullptr;
    int number = 0;
    const auto [end, ec] = std::from_chars(text + 1, text + n, number);
    if (ec != std::errc{} || number < 1)
        return nullptr;
    for (BLOCK* b = line.StripperAsBlock(); b; b = b->GetNext()) {
        if (b->GetKind() == blockkind::kFit)
            continue;
        if (b->GetLetter() == text[0] && b->IndexAmongKind(nullptr) == number)
            return b;
    }
    return nullptr;
}

} // namespace

TransPlot_component::TransPlot_component(int kind_, BlockRef block, BlockRef start, BlockRef stop)
    : kind(kind_), refs{block, start, stop}
{
}

void TransPlot_component::ClearBlockTexts()
{
    for (BlockText& text : texts)
        text[0] = '\0';
}

void TransPlot_component::SetBlockText(int which, const char* text)
{
    BlockText& to = texts[static_cast<std::size_t>(which)];
    to.fill('\0');
    if (text)
        std::strncpy(to.data(), text, kTextLength);
}

void TransPlot_component::ResolveBlocks(const LineSetup& setup)
{
    if (!setup.line)
        return;
    const BeamLine& line = *setup.line;
    for (std::size_t i = 0; i < refs.size(); ++i) {
        BLOCK* found = findByText(line, texts[i].data());
        refs[i] = BlockRef(setup, found ? found : line.StripperAsBlock());
    }
}

} // namespace zefo
