// Writes the sample files of the installation's "files/examples" folder (src/settings/sample_documents.h)
// through the document writer.
//
//     make_examples <program folder> <output folder>
//
// The program folder holds the installation data in its "bin" folder (the build tree does).
#include "platform/AtomicFile.h"
#include "session/Session.h"
#include "session/installation_data.h"
#include "settings/sample_documents.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_examples <program folder> <output folder>\n");
        return 2;
    }
    zefo::ScopedSession session;
    const auto loaded = zefo::LoadInstallationData(session.state(), argv[1]);
    if (!loaded) {
        std::fprintf(stderr, "%s\n", loaded.error.message.c_str());
        return 1;
    }
    zefo::MakeSampleState(session.state());
    const std::filesystem::path folder = argv[2];
    for (const zefo::SampleDocument& sample : zefo::SampleDocuments()) {
        std::string error;
        if (!zefo::WriteFileAtomically(folder / sample.fileName, zefo::SampleDocumentText(session.state(), sample),
                                       &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::printf("%s\n", (folder / sample.fileName).c_str());
    }
    return 0;
}
