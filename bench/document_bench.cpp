// Reading and writing a document of 40 blocks: the sample experiment's line extended with dipoles,
// drifts, wedges, materials and Wien filters.
#include "beamline/line_in_force.h"
#include "bench_session.h"

#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "settings/DocumentText.h"
#include "settings/document_context.h"
#include "settings/document_reader.h"
#include "settings/document_writer.h"
#include "settings/sample_documents.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using namespace zefo;

constexpr int kBlocks = 40;

// The sample state with blocks appended up to kBlocks behind the stripper; the session's document context.
DocumentFileContext makeFortyBlocks(Session& session)
{
    MakeSampleState(session);
    BeamLine& line = CurrentBeamLine(session.lineSetup);
    const int kinds[] = {blockkind::kDrift, blockkind::kDipole, blockkind::kDrift, blockkind::kWedge,
                         blockkind::kMaterial, blockkind::kWien};
    for (int i = line.CountBlocks() - 2, k = 0; i < kBlocks; ++i, ++k)
        CreateBlock(kinds[k % 6], nullptr, line.tail());
    session.lineSetup.calcBlock->Recount(line);
    return DocumentFileContextOf(session);
}

// A session holding the 40-block document, its context with a fixed clock and a file path for it.
class FortyBlockDocument {
public:
    explicit FortyBlockDocument(const char* fileName)
        : m_context(makeFortyBlocks(m_installed.state())),
          m_path((std::filesystem::temp_directory_path() / fileName).string())
    {
        m_context.clock = [] { return TimeStamp{2026, 1, 15, 12, 0, 0, 0, 0.0}; };
    }
    ~FortyBlockDocument() { std::filesystem::remove(m_path); }
    DocumentFileContext& context() { return m_context; }
    const std::string& path() const { return m_path; }

private:
    bench::InstalledSession m_installed;
    DocumentFileContext m_context;
    std::string m_path;
};

void BM_Document_Save(benchmark::State& state)
{
    FortyBlockDocument document("zefo_document_bench_save.zpp");
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteDocumentFile(document.context(), document.path(), filekind::kDocument));
}
BENCHMARK(BM_Document_Save)->Unit(benchmark::kMillisecond);

void BM_Document_Load(benchmark::State& state)
{
    FortyBlockDocument document("zefo_document_bench_load.zpp");
    (void)WriteDocumentFile(document.context(), document.path(), filekind::kDocument);
    for (auto _ : state) {
        Result<DocumentText> file = DocumentText::Load(document.path());
        benchmark::DoNotOptimize(
            ReadDocumentFile(document.context(), *file.value, filekind::kDocument, 1001071, false));
    }
}
BENCHMARK(BM_Document_Load)->Unit(benchmark::kMillisecond);

} // namespace
