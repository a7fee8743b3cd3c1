#include "settings/sample_documents.h"

#include "options/s_paths.h"
#include "session/startup_folders.h"
#include "settings/DocumentText.h"
#include "settings/document_context.h"
#include "settings/document_reader.h"
#include "support/installed_session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace zefo;

namespace {
const std::filesystem::path kExamples = ZEFO_EXAMPLES_DIR;
}

// The files in examples/ are made by tools/make_examples; a change of the writer or of the sample shows
// here until they are made again.
TEST(SampleDocuments, TheCommittedFilesAreWhatTheWriterMakesNow)
{
    test::InstalledSession installed;
    MakeSampleState(installed.state());
    for (const SampleDocument& sample : SampleDocuments()) {
        SCOPED_TRACE(sample.fileName);
        const std::string committed = test::ReadFile(kExamples / sample.fileName);
        ASSERT_FALSE(committed.empty());
        EXPECT_EQ(SampleDocumentText(installed.state(), sample), committed)
            << "run tools/make_examples (tools/README.md)";
    }
}

TEST(SampleDocuments, ReadAndWrittenAgainTheyAreTheSame)
{
    for (const SampleDocument& sample : SampleDocuments()) {
        SCOPED_TRACE(sample.fileName);
        const Result<DocumentText> loaded = DocumentText::Load(kExamples / sample.fileName);
        ASSERT_TRUE(loaded) << loaded.error.message;
        DocumentText file = *loaded.value;
        ASSERT_EQ(file.VersionNumber(), 1001071);
        test::InstalledSession fresh;
        DocumentFileContext context = DocumentFileContextOf(fresh.state());
        const Result<int> read = ReadDocumentFile(context, file, sample.fileKind, *file.VersionNumber(), false);
        ASSERT_TRUE(read) << read.error.message;
        EXPECT_EQ(SampleDocumentText(fresh.state(), sample), test::ReadFile(kExamples / sample.fileName));
    }
}

TEST(SampleDocuments, ShipInTheExamplesFolder)
{
    const PackageTable& table = PackageFiles();
    const auto folder = std::find_if(table.folders.begin(), table.folders.end(),
                                     [](const PackageFolder& f) { return f.folder == "files/examples"; });
    ASSERT_NE(folder, table.folders.end());
    for (const SampleDocument& sample : SampleDocuments())
        EXPECT_NE(std::find(folder->files.begin(), folder->files.end(), sample.fileName), folder->files.end())
            << sample.fileName;
}

// A new user has no configuration of his own: the default one must be a sample that the package copies
// into the user's "config" folder, or every start would begin with "Can't open file!".
TEST(SampleDocuments, TheDefaultConfigurationIsTheSampleThatShipsInConfig)
{
    const std::string name = s_paths{}.defaultConfiguration;
    const auto sample = std::find_if(SampleDocuments().begin(), SampleDocuments().end(),
                                     [&](const SampleDocument& d) { return d.fileName == name; });
    ASSERT_NE(sample, SampleDocuments().end()) << name;
    EXPECT_EQ(sample->fileKind, filekind::kConfiguration);
    const PackageTable& table = PackageFiles();
    const auto config = std::find_if(table.folders.begin(), table.folders.end(),
                                     [](const PackageFolder& f) { return f.folder == "config"; });
    ASSERT_NE(config, table.folders.end());
    EXPECT_NE(std::find(config->files.begin(), config->files.end(), name), config->files.end());
}
