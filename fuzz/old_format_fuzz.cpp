// Documents and configurations of the older program generation: converted into the scratch session in
// both modes. A refused file gives its reason; a converted one always ends in the old fixed line.
#include "beamline/line_in_force.h"
#include "fuzz_support.h"

#include "beamline/BeamLine.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "settings/DocumentText.h"
#include "settings/document_context.h"
#include "settings/old_format_file.h"

#include <string>

using namespace zefo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ScriptedUserHooks hooks;   // the acceptance warning is recorded, not shown
    static ScopedUserHooks installed(hooks);
    hooks.messages.clear();
    (void)fuzz::Scratch();   // installs the scratch session
    Session& session = Global();
    session.nuclear.massNumberMasses = true;
    for (int mode : {oldformat::kConfiguration, oldformat::kDocument}) {
        DocumentText file("fuzz.zuv", std::string(reinterpret_cast<const char*>(data), size));
        DocumentFileContext context = DocumentFileContextOf(session);
        const Result<int> result = ReadOldFormatFile(context, file, mode, 5);
        if (!result) {
            fuzz::Require(!result.error.message.empty(), "old format: refused without a reason");
            return 0;
        }
        fuzz::Require(CurrentBeamLine(session.lineSetup).CountBlocks() == 2 + 11,
                      "old format: the converted line is not the old fixed line");
    }
    return 0;
}
