// Documents (.zpp) and configurations (.zcn): read into a session with the program's default line, or
// their blocks appended to that line; then saved, read again and saved again, which must give the same
// text byte for byte. A refused file says why; a value refused names its line; byte-order marks in front
// of a line change nothing read. The input's first line, cut to what a title holds, is also made the
// title: saved and read again, it is the same.
#include "fuzz_support.h"

#include "base/number_text.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/LineSetup.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "settings/DocumentText.h"
#include "settings/document_context.h"
#include "settings/document_reader.h"
#include "settings/document_writer.h"

#include <string>
#include <string_view>

using namespace zefo;

namespace {

TimeStamp pinnedClock()
{
    TimeStamp t;
    t.year = 2025;
    t.month = 3;
    t.day = 2;
    return t;
}

// The scratch session with the default line and the start-up settings; the text of that state, which
// every input starts from.
const std::string& baseText()
{
    static const std::string text = [] {
        Session& s = Global();
        s.nuclear.massNumberMasses = true;
        BeamLine& line = CurrentBeamLine(s.lineSetup);
        BuildDefaultBeamLine(line);
        InitStartupTables(s);
        s.lineSetup.calcBlock->Recount(line);
        s.options.currentOptionFileName = "default.zopt";
        DocumentFileContext context = DocumentFileContextOf(s);
        context.clock = pinnedClock;
        return DocumentFileText(context, "fuzz.zpp", filekind::kDocument);
    }();
    return text;
}

Result<int> read(const std::string& text, int fileKind, int version)
{
    DocumentText file("fuzz.zpp", text);
    DocumentFileContext context = DocumentFileContextOf(Global());
    const Result<int> result = ReadDocumentFile(context, file, fileKind, version, false);
    for (const std::string& refusal : context.refusedValues)
        fuzz::Require(refusal.starts_with("line "), "document: a refused value without its line");
    return result;
}

// The saved text of the session, or empty when the writer refuses the line (too many blocks).
std::string save()
{
    DocumentFileContext context = DocumentFileContextOf(Global());
    context.clock = pinnedClock;
    std::string error;
    std::string text = DocumentFileText(context, "fuzz.zpp", filekind::kDocument, &error);
    fuzz::Require(!text.empty() || !error.empty(), "document: a save failed without a reason");
    return text;
}

// Saved, read again and saved again: the same text.
void requireStableSave(const char* what)
{
    const std::string once = save();
    if (once.empty())
        return;
    const Result<int> again = read(once, filekind::kDocument, kNewestFileVersion);
    fuzz::Require(static_cast<bool>(again), std::string(what) + ": a saved document was refused");
    fuzz::Require(save() == once, std::string(what) + ": a second save differs");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ScriptedUserHooks hooks;   // profile and efficiency-file messages are recorded, not shown
    static ScopedUserHooks installed(hooks);
    (void)fuzz::Scratch();   // installs the scratch session
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string& base = baseText();
    const int version = DocumentText("fuzz.zpp", input).VersionNumber().value_or(kNewestFileVersion);

    for (const int kind : {filekind::kDocument, filekind::kConfiguration}) {
        hooks.messages.clear();
        fuzz::Require(static_cast<bool>(read(base, filekind::kDocument, kNewestFileVersion)),
                      "document: the base text was refused");
        const Result<int> result = read(input, kind, version);
        if (!result) {
            fuzz::Require(!result.error.message.empty(), "document: refused without a reason");
            continue;
        }
        requireStableSave(kind == filekind::kDocument ? "document" : "configuration");
    }

    // Byte-order marks in front of a line (files joined, each saved with one) change nothing read: a kept
    // mark hid the section it stood before, and a document was called no document for it.
    const std::string unmarked = fuzz::WithoutLineStartMarks(input);
    if (unmarked != input) {
        std::string outcome[2];
        for (int i = 0; i < 2; ++i) {
            fuzz::Require(static_cast<bool>(read(base, filekind::kDocument, kNewestFileVersion)),
                          "document: the base text was refused");
            const Result<int> result = read(i == 0 ? input : unmarked, filekind::kDocument, version);
            outcome[i] = result ? save() : "refused: " + result.error.message;
        }
        fuzz::Require(outcome[0] == outcome[1], "document: a byte-order mark in front of a line changed what was read");
    }

    // The first line as a title typed in the dialog (which takes no line end and no NUL; an empty title
    // reads back as "n").
    const std::string firstLine = input.substr(0, input.find_first_of(std::string_view("\r\n\0", 3)));
    const std::string title(FirstCharacters(firstLine, kCommentTextLength));
    if (!title.empty()) {
        fuzz::Require(static_cast<bool>(read(base, filekind::kDocument, kNewestFileVersion)),
                      "document: the base text was refused");
        Global().options.paths.commentText = title;
        const std::string saved = save();
        if (!saved.empty()) {
            fuzz::Require(static_cast<bool>(read(saved, filekind::kDocument, kNewestFileVersion)),
                          "title: a saved document was refused");
            fuzz::Require(Global().options.paths.commentText == title, "title: a title came back changed");
        }
    }

    // Appended behind the default line.
    fuzz::Require(static_cast<bool>(read(base, filekind::kDocument, kNewestFileVersion)),
                  "document: the base text was refused");
    DocumentText file("fuzz.zpp", input);
    DocumentFileContext context = DocumentFileContextOf(Global());
    const Result<int> appended = AppendBlocksFromFile(context, file, nullptr, version);
    if (!appended) {
        fuzz::Require(!appended.error.message.empty(), "append: refused without a reason");
        return 0;
    }
    requireStableSave("append");
    return 0;
}
