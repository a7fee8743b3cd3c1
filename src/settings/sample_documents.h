#pragma once
// The sample files the installation ships in its "files/examples" folder: one experiment, 48Ca at
// 140 MeV/u on the beryllium production target of the program's default two-dipole separator, tuned to
// 42S (both dipoles and the Wien filter), as a document and as a configuration. tools/make_examples
// writes them through the document writer; a test checks that the committed files are what the writer
// makes now.
#include <span>
#include <string>

namespace zefo {

class Session;

struct SampleDocument {
    const char* fileName;   // in "files/examples"
    int fileKind;           // filekind::kDocument or kConfiguration
};

std::span<const SampleDocument> SampleDocuments();

// The title the samples carry in [general] "Title".
inline constexpr const char* kSampleTitle = "48Ca on Be, two-dipole separator";

// Puts the sample experiment into a session that holds the installation data (masses) and a line of only
// the fixed target and stripper: the default line behind them, the start-up settings, the 48Ca beam at
// 140 MeV/u and its fragment 42S as the setting fragment, with the two dipoles and the Wien filter set
// for it.
void MakeSampleState(Session& session);

// The text of a sample file (CR LF line ends) for the state MakeSampleState made. The file carries its
// bare name as [general] "File" and a fixed date and time, so the text does not depend on the machine.
std::string SampleDocumentText(Session& session, const SampleDocument& sample);

} // namespace zefo
