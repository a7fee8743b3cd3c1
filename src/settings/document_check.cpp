#include "settings/document_check.h"

#include "base/number_text.h"
#include "beamline/block_kinds.h"
#include "settings/DocumentSchema.h"
#include "settings/DocumentText.h"
#include "settings/document_context.h"
#include "settings/entry_codec.h"

#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace zefo {

namespace {

// The sections of a text: the first of each name, up to the next header.
template <class Visit>
void forEachLineOfSection(const DocumentText& text, std::string_view name, Visit visit)
{
    const int start = text.SectionStart(name);
    if (start < 0)
        return;
    for (int i = start; i < text.LineCount(); ++i) {
        const std::string_view line = text.Line(i);
        if (line.starts_with('['))
            return;
        visit(i, line);
    }
}

std::string quoted(std::string_view text)
{
    constexpr std::size_t kShown = 40;
    std::string shown(text.substr(0, std::min(text.size(), kShown)));
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r'))
        shown.pop_back();
    return "\"" + shown + (text.size() > kShown ? "...\"" : "\"");
}

Result<DocumentOutline> refused(const DocumentText& text, int piece, const std::string& what)
{
    std::string message = "\"" + text.name() + "\"";
    if (piece >= 0)
        message += ", line " + std::to_string(text.LineNumber(piece));
    return Result<DocumentOutline>::failure(kUnreadableDocument, message + ": " + what);
}

// A key of a section whose value the reader uses as a count, with the counts it accepts.
struct CountKey {
    const char* key;
    long lowest;
    long highest;
    const char* what;   // what the count gives, for the message
};

// The last value of each count key found in the first section of that name (as the reader keeps the
// last), or the refusal of the first value outside its range. rows: the section's key rows, so that a
// line goes to the key the reader would give it.
Result<DocumentOutline> checkCounts(const DocumentText& text, std::string_view sectionName,
                                    std::span<const SchemaRow> rows, std::span<const CountKey> keys,
                                    std::vector<long>* lastValues = nullptr)
{
    SchemaSection section;
    section.entries.assign(rows.begin(), rows.end());
    std::optional<Result<DocumentOutline>> refusal;
    forEachLineOfSection(text, sectionName, [&](int piece, std::string_view line) {
        const std::size_t equals = line.find('=');
        if (refusal || equals == std::string_view::npos)
            return;
        const SchemaEntry* entry = FindEntryForKeyPart(section, line.substr(0, equals));
        for (std::size_t k = 0; entry && k < keys.size(); ++k) {
            if (entry->key != keys[k].key)
                continue;
            const std::string value(line.substr(equals + 1));
            const long count = ParseLeadingLong(value.c_str());
            if (count < keys[k].lowest || count > keys[k].highest)
                refusal = refused(text, piece,
                                  StringPrintf("[%.*s] \"%s\" = %ld asks for %s; %ld to %ld are accepted.",
                                               static_cast<int>(sectionName.size()), sectionName.data(),
                                               keys[k].key, count, keys[k].what, keys[k].lowest, keys[k].highest));
            else if (lastValues)
                (*lastValues)[k] = count;
        }
    });
    if (refusal)
        return *refusal;
    return Result<DocumentOutline>::success({});
}

// The [general] "BlockStructure" text as the reader takes it.
std::string blockStructureOf(const DocumentText& text)
{
    SchemaSection general;
    const std::span<const SchemaRow> rows = GlobalSchemaRows("general");
    general.entries.assign(rows.begin(), rows.end());
    std::string blockStructure;
    if (SchemaEntry* entry = general.Find("BlockStructure"))
        entry->target = TextTarget::Of(blockStructure);
    forEachLineOfSection(text, "general", [&](int, std::string_view line) {
        ReadEntryLine(general, line, 0);
    });
    return blockStructure;
}

// The sixth line of a differential section holds its point count after the "="; the five before it must
// each hold a "=" for the reader to get there.
Result<DocumentOutline> checkDifferentialSections(const DocumentText& text, long count)
{
    for (long k = 0; k < count; ++k) {
        const std::string name = StringPrintf("DiffCS%04ld", k);
        const int start = text.SectionStart(name);
        if (start < 0)
            continue;
        for (int i = start; i < start + 5 && i < text.LineCount(); ++i) {
            const std::string_view line = text.Line(i);
            const std::size_t equals = line.find('=');
            if (equals == std::string_view::npos)
                break;
            if (i < start + 4)
                continue;
            const std::string value(line.substr(equals + 1));
            const long points = ParseLeadingLong(value.c_str());
            if (points > kMaxDifferentialPoints)
                return refused(text, i,
                               StringPrintf("[%s] \"NofPoints\" = %ld; a differential cross section has at most "
                                            "%ld points.",
                                            name.c_str(), points, kMaxDifferentialPoints));
        }
    }
    return Result<DocumentOutline>::success({});
}

} // namespace

std::string BlockLettersOf(std::string_view blockStructure)
{
    blockStructure = blockStructure.substr(0, std::min(blockStructure.size(), kMaxBlockLetters));
    // "NULL" is how a missing text is written: it names no blocks (its N and L are kind letters).
    if (blockStructure == "NULL")
        return {};
    std::string letters;
    for (char c : blockStructure)
        if (c != '\0' && std::strchr(kBlockKindLetters, c))
            letters += c;
    return letters;
}

Result<DocumentOutline> CheckDocumentText(const DocumentText& text, int fileKind, bool appending)
{
    const std::string& bytes = text.bytes();
    if (const std::size_t zero = bytes.find('\0'); zero != std::string::npos) {
        int piece = 0;
        while (piece + 1 < text.LineCount() && text.Line(piece + 1).data() <= bytes.data() + zero)
            ++piece;
        return refused(text, piece, "a zero byte: this is not a text file.");
    }
    if (const int broken = text.FirstBrokenHeader(); broken >= 0)
        return refused(text, broken, "the section header " + quoted(text.Line(broken)) + " has no \"]\".");
    if (text.SectionStart("general") < 0)
        return refused(text, -1, "no [general] section: this is not a ZEFO++ document or configuration.");

    DocumentOutline outline;
    outline.blockLetters = BlockLettersOf(blockStructureOf(text));

    // Every block has its General section; a file cut short lacks those of its last blocks.
    static constexpr CountKey kHighOrder[] = {{"ThirdOrder", -2147483647L - 1, kMaxHighOrderLines,
                                               "that many high-order lines"}};
    std::array<int, blockkind::kCount> numbers{};
    if (!appending) {
        numbers[static_cast<std::size_t>(blockkind::kTarget)] = 1;     // the line's own target and stripper
        numbers[static_cast<std::size_t>(blockkind::kStripper)] = 1;
    }
    const std::size_t count = outline.blockLetters.size();
    for (std::size_t b = 0; b < count; ++b) {
        const char letter = outline.blockLetters[b];
        const int number = ++numbers[static_cast<std::size_t>(BlockKindFromLetter(letter))];
        const std::string general = StringPrintf("%c%d_General", letter, number);
        if (text.SectionStart(general) < 0)
            return refused(text, -1,
                           StringPrintf("[general] \"BlockStructure\" names %zu blocks, but block %zu (%c%d) has "
                                        "no [%s] section: the file is cut short or damaged.",
                                        count, b + 1, letter, number, general.c_str()));
        if (auto checked = checkCounts(text, general, BlockSchemaRows("General"), kHighOrder); !checked)
            return checked;
    }
    if (fileKind != filekind::kDocument || appending)
        return Result<DocumentOutline>::success(std::move(outline));

    static constexpr CountKey kPoints[] = {
        {"NP simple", -2147483647L - 1, kMaxDistributionPoints, "distributions of that many points"},
        {"NP charge states", -2147483647L - 1, kMaxDistributionPoints, "distributions of that many points"}};
    if (auto checked = checkCounts(text, "options", GlobalSchemaRows("options"), kPoints); !checked)
        return checked;
    static constexpr CountKey kSecondary[] = {
        {"NP sec.reactions", 0, kMaxDistributionPoints, "distributions of that many points"}};
    if (auto checked = checkCounts(text, "sec_reactions", GlobalSchemaRows("sec_reactions"), kSecondary); !checked)
        return checked;
    static constexpr CountKey kDifferentials[] = {
        {"UserDiffCS", -2147483647L - 1, kMaxUserDiffCount, "that many differential cross sections"}};
    std::vector<long> userDiff{0};
    if (auto checked = checkCounts(text, "cs_file", GlobalSchemaRows("cs_file"), kDifferentials, &userDiff); !checked)
        return checked;
    if (auto checked = checkDifferentialSections(text, userDiff[0]); !checked)
        return checked;
    return Result<DocumentOutline>::success(std::move(outline));
}

} // namespace zefo
