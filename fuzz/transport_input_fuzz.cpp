// Input files of the TRANSPORT beam-optics program: read into cards, then imported into the line of the
// scratch session. A refused file names one of the three reasons; an import makes one block at most per
// card (the beam card's reference dipole included).
#include "beamline/line_in_force.h"
#include "fuzz_support.h"

#include "beamline/BeamLine.h"
#include "session/Session.h"
#include "settings/document_context.h"
#include "settings/transport_cards.h"

#include <string>

using namespace zefo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto in = fuzz::WriteInput(fuzz::Scratch() / "for001.dat", data, size);
    const Result<TransportInput> input = ReadTransportInput(in);
    if (!input) {
        const std::string& m = input.error.message;
        fuzz::Require(m == kTransportEmptyFile || m.starts_with(kTransportNotTransport),
                      "transport input: refused without one of its reasons");
        return 0;
    }
    fuzz::Require(input.value->cards.size() <= kMaxTransportCards, "transport input: too many cards kept");
    Session& session = Global();
    session.nuclear.massNumberMasses = true;
    DocumentFileContext context = DocumentFileContextOf(session);
    const int made = ImportTransportLine(context, *input.value);
    fuzz::Require(made >= 0 && static_cast<std::size_t>(made) <= input.value->cards.size(),
                  "transport input: more blocks than cards");
    fuzz::Require(CurrentBeamLine(session.lineSetup).CountBlocks() == made + 2,
                  "transport input: the line behind the stripper is not the imported one");
    return 0;
}
