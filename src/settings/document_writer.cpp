#include "settings/document_writer.h"

#include "base/made_on_first_use.h"
#include "base/number_text.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/CurvedProfile.h"
#include "beamline/CustomShape.h"
#include "beamline/LineSetup.h"
#include "beamline/line_in_force.h"
#include "nucdata/CSfile.h"
#include "nucdata/DifCcross.h"
#include "nucdata/NuclearData.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "platform/AtomicFile.h"
#include "settings/DocumentSchema.h"
#include "settings/block_schema.h"
#include "settings/document_context.h"
#include "settings/entry_codec.h"
#include "settings/global_schema.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/fragment_values.h"

#include <cstdlib>
#include <cstring>

namespace zefo {

namespace {

// The separator lines around the parts of a file.
constexpr const char* kSeparatorStart = "{============================= ";
constexpr const char* kSeparatorEnd = " ======================================}";
// The longest [general] "File" text: the last characters of a longer path.
constexpr std::size_t kMaxFileText = 199;

// A stream that collects what is written to it in memory.
class MemoryStream {
public:
    MemoryStream() : m_file(::open_memstream(&m_buffer, &m_size)) {}
    ~MemoryStream()
    {
        if (m_file)
            std::fclose(m_file);
        std::free(m_buffer);
    }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    std::FILE* file() const { return m_file; }
    // Everything written; the stream is closed.
    std::string take()
    {
        if (!m_file)
            return {};
        std::fclose(m_file);
        m_file = nullptr;
        return std::string(m_buffer, m_size);
    }

private:
    char* m_buffer = nullptr;
    std::size_t m_size = 0;
    std::FILE* m_file;
};

// Every line feed becomes CR LF, as a text-mode stream of the files' home platform writes it.
std::string withCarriageReturns(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

bool printed(int result) { return result >= 0; }

// A configuration leaves out the names of the document's configuration and option file and the field
// fitting of the blocks.
bool leftOutOfConfiguration(const SchemaSection& section, const SchemaEntry& entry, bool blockPart)
{
    if (blockPart)
        return section.name.ends_with("_General") && entry.key == "B-fitting";
    return section.name == "general" && (entry.key == "Configuration" || entry.key == "Optionsfile");
}

int userBlockCount(BeamLine& line)
{
    int count = 0;
    BLOCK* stripper = line.StripperAsBlock();
    for (BLOCK* b = stripper ? stripper->GetNext() : nullptr; b; b = b->GetNext())
        ++count;
    return count;
}

// The text goes to a stream in memory, which fails only when memory runs out; what can fail is putting it
// into the file, which WriteDocumentFile reports.
void writeText(DocumentFileContext& context, std::FILE* out, const std::string& fileName, int fileKind)
{
    DocumentBindings& b = context.bindings;
    CSfile& crossSections = MadeOnFirstUse(b.nuclear.crossSectionFile);
    CalculatedFragmentStore& store = MadeOnFirstUse(b.calculation.fragmentStore);
    BeamLine& line = CurrentBeamLine(b.lineSetup);
    const bool document = fileKind == filekind::kDocument;

    SortCalculatedFragments(store, b.options.option.rigidityBlockCount());
    // Items kept in their own file go there; when that cannot be written they go into the document.
    if (!crossSections.AttachedInside && crossSections.Write(nullptr, nullptr) != 1)
        crossSections.AttachedInside = 1;
    DocumentSchema schema;
    schema.userDiffCount = crossSections.Count(-1, 2);
    schema.calculationsIndex = -1;

    DocumentTexts& texts = b.texts;
    texts.File = fileName.size() > kMaxFileText ? fileName.substr(fileName.size() - kMaxFileText) : fileName;
    TimeStamp now;
    if (context.clock)
        now = context.clock();
    else
        TakeTimeStamp(now);
    texts.Date = StringPrintf("%02d-%02d-%4d", now.day, now.month, now.year);
    texts.Time = StringPrintf("%02d:%02d:%02d", now.hour, now.minute, now.second);

    std::fprintf(out, "%s\n\n", kDocumentVersionLine);
    std::fprintf(out, "%s%s%s\n", kSeparatorStart, "Main Part", kSeparatorEnd);

    texts.BlockStructure.clear();
    BLOCK* stripper = line.StripperAsBlock();
    for (BLOCK* block = stripper ? stripper->GetNext() : nullptr; block; block = block->GetNext())
        texts.BlockStructure += block->GetLetter();

    BuildGlobalSchema(schema, globalschema::kAll, b);
    WriteSections(out, schema, crossSections, fileKind, false, context.digits);
    FreeSchema(schema);
    schema.crossSectionsIndex = -1;

    for (BLOCK* block = stripper ? stripper->GetNext() : nullptr; block; block = block->GetNext()) {
        std::fprintf(out, "\n%sBLOCK %c%d - %s%s\n\n", kSeparatorStart, block->GetLetter(),
                     block->IndexAmongKind(nullptr), block->GetLongTypeName(), kSeparatorEnd);
        BuildBlockSchema(schema, *block, nullptr, true);
        WriteSections(out, schema, crossSections, fileKind, true, context.digits);
        FreeBlockSchema(schema);
    }

    if (document && schema.userDiffCount > 0) {
        std::fprintf(out, "\n%s%s%s\n", kSeparatorStart, "Useer Diff CS", kSeparatorEnd);
        WriteUserDiffCrossSections(out, crossSections, context.digits);
    }
    if (document && store.Top() >= 0 && b.lineSetup.calcBlock) {
        std::fprintf(out, "\n%s%s%s\n\n[%s]\n", kSeparatorStart, "Calculations", kSeparatorEnd, "Calculations");
        WriteCalculationRows(out, store, *b.lineSetup.calcBlock);
    }
}

} // namespace

int WriteUserCrossSectionRows(std::FILE* file, const CSfile& crossSections, NumberDigits digits)
{
    if (!crossSections.AttachedInside)
        return 0;
    const std::string format = WrittenNumberFormat("%-5d %s  = %g %g %d", digits);
    const int count = crossSections.Count(-1, 0);
    for (int i = 0; i < count; ++i) {
        const std::string row = StringPrintf(format.c_str(), i + 1, crossSections.ItemName(i).c_str(),
                                             crossSections.GetCrossSection(i), crossSections.GetSecondValue(i),
                                             crossSections.GetKind(i));
        if (std::fprintf(file, "%s\n", row.c_str()) < 0)
            return -1;
    }
    return 1;
}

int WriteUserDiffCrossSections(std::FILE* file, const CSfile& crossSections, NumberDigits digits)
{
    const std::string excitations = WrittenNumberFormat("Ex12 = %.3f %.3f\n", digits);
    const std::string point = WrittenNumberFormat("%-7g %-7g\n", digits);
    int k = 0;
    for (int i = 0; i < crossSections.Count(); ++i) {
        if (crossSections.GetDataKind(i) != 2)
            continue;
        const DifCcross* entry = crossSections.DifferentialAt(i);
        const distribution2* table = entry->GetOmegaDistribution();
        const int bins = table ? table->GetNumberOfBins() : -1;
        if (!printed(std::fprintf(file, "\n[DiffCS%04d]\n", k)))
            return -1;
        if (!printed(std::fprintf(file, "CorrelatedTo=%d\n", i)))
            return -7;
        if (!printed(std::fprintf(file, "Filename=%s\n", entry->HasFileName() ? entry->GetFileName().c_str() : " ")))
            return -3;
        if (!printed(std::fprintf(file, "Comment=%s\n",
                                  entry->HasDescription() ? entry->GetDescription().c_str() : " ")))
            return -4;
        if (!printed(std::fprintf(file, excitations.c_str(), entry->GetExcitation1(), entry->GetExcitation2())))
            return -5;
        if (!printed(std::fprintf(file, "NofPoints  = %d\n", bins + 1)))
            return -6;
        for (int p = 0; p <= bins; ++p)
            std::fprintf(file, point.c_str(), table->GetGridX(p), table->GetBin(p));
        ++k;
    }
    return 1;
}

int WriteCalculationRows(std::FILE* file, const CalculatedFragmentStore& store, const CalcBlock& columns)
{
    const int count = columns.GetCount();
    for (int i = 0; i <= store.Top(); ++i) {
        const Ccalc& entry = store.Entry(i);
        std::string row = entry.Name(4, 1, -1) + " =";
        for (int j = 0; j < count; ++j) {
            const double v = j < entry.GetValueCount() ? entry.GetValue(j) : 0.0;
            if (j > 0)
                row += ',';
            row += StringPrintf(v == 0.0 || v == 1.0 || j == Ccalc::kMechanism ? "%.0f" : "%.4e", v);
        }
        if (std::fprintf(file, "%s\n", row.c_str()) < 0)
            return -1;
    }
    return 1;
}

int WriteSections(std::FILE* file, const DocumentSchema& schema, const CSfile& crossSections, int fileKind,
                  bool blockPart, NumberDigits digits)
{
    const bool configuration = fileKind == filekind::kConfiguration;
    int result = 1;
    for (std::size_t i = 0; i < schema.sections.size(); ++i) {
        const SchemaSection& section = schema.sections[i];
        if ((section.fileMode == filemode::kDocument && configuration) || section.fileMode == filemode::kNever)
            continue;
        if (std::fprintf(file, "[%s]\n", section.name.c_str()) < 0)
            return -1;
        if (static_cast<int>(i) == schema.crossSectionsIndex) {
            WriteUserCrossSectionRows(file, crossSections, digits);
        } else {
            for (const SchemaEntry& entry : section.entries) {
                if (configuration && leftOutOfConfiguration(section, entry, blockPart))
                    continue;
                std::string line;
                const int formatted = FormatEntryLine(entry, line, digits);
                if (formatted == entryline::kLine) {
                    if (std::fprintf(file, "%s\n", line.c_str()) < 1)
                        result = -2;
                } else if (formatted == entryline::kCurvedProfile || formatted == entryline::kCustomShape) {
                    const BLOCK_Wedge* wedge = std::get<BLOCK_Wedge*>(entry.target);
                    const CurvedProfileBase* profile =
                        formatted == entryline::kCurvedProfile
                            ? static_cast<const CurvedProfileBase*>(wedge->GetCurvedProfile())
                            : static_cast<const CurvedProfileBase*>(wedge->GetCustomShape());
                    if (profile)
                        (void)profile->SaveToFile(nullptr, file);
                }
            }
        }
        std::fprintf(file, "\n");
    }
    return result;
}

std::string DocumentFileText(DocumentFileContext& context, const std::string& fileName, int fileKind,
                             std::string* error)
{
    BeamLine& line = CurrentBeamLine(context.bindings.lineSetup);
    if (const int blocks = userBlockCount(line); blocks > kMaxUserBlocks) {
        if (error)
            *error = StringPrintf("The beam line has %d blocks behind the stripper; a document or configuration "
                                  "holds at most %d. Remove %d blocks to save it.",
                                  blocks, kMaxUserBlocks, blocks - kMaxUserBlocks);
        return {};
    }
    MemoryStream stream;
    if (!stream.file()) {
        if (error)
            *error = "Not enough memory to write \"" + fileName + "\".";
        return {};
    }
    writeText(context, stream.file(), fileName, fileKind);
    return withCarriageReturns(stream.take());
}

Result<int> WriteDocumentFile(DocumentFileContext& context, const std::string& path, int fileKind)
{
    std::string error;
    const std::string text = DocumentFileText(context, path, fileKind, &error);
    if (text.empty())
        return Result<int>::failure(-1, error);
    if (!WriteFileAtomically(path, text, &error))
        return Result<int>::failure(-1, error + " The document was not saved; the file keeps its former contents.");
    return Result<int>::success(1);
}

} // namespace zefo
