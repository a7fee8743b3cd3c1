#pragma once
// The shipped sample document (examples/48Ca_Be_two_dipoles.zpp) read into a benchmark's session, its
// calculation blocks counted again; false (and the benchmark skipped with the reason) when it cannot be read.
#include "beamline/CalcBlock.h"
#include "beamline/LineSetup.h"
#include "session/Session.h"
#include "settings/DocumentText.h"
#include "settings/document_context.h"
#include "settings/document_reader.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace zefo::bench {

inline bool ReadSampleDocument(benchmark::State& state, Session& s)
{
    const auto path = std::filesystem::path(ZEFO_SOURCE_DIR) / "examples" / "48Ca_Be_two_dipoles.zpp";
    Result<DocumentText> file = DocumentText::Load(path);
    DocumentFileContext context = DocumentFileContextOf(s);
    if (!file || !ReadDocumentFile(context, *file.value, filekind::kDocument, *file.value->VersionNumber(), false)) {
        state.SkipWithError("the sample document could not be read");
        return false;
    }
    s.lineSetup.calcBlock->LineChanged(*s.lineSetup.line);
    return true;
}

} // namespace zefo::bench
