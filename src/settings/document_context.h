#pragma once
// What reading and writing documents (.zpp) and configurations (.zcn) work on besides the file: the state
// the key schema binds to, the steps of the program around a read that belong to other layers (rebuilding
// the distributions, refreshing the main window's views, the progress window) and the clock whose date
// and time a written file carries. The session makes one (DocumentFileContextOf); the windows add their
// progress window and refresh; tests pin the clock.
#include "base/file_support.h"
#include "settings/DocumentBindings.h"
#include "settings/entry_codec.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zefo {

class Session;

// The two kinds of file.
namespace filekind {
constexpr int kDocument = 0;        // everything: beam, settings, line, cross sections, calculated fragments
constexpr int kConfiguration = 1;   // [general], [OpticsBeam] and the blocks
} // namespace filekind

// The progress window of a long read. Made before the read and not shown until Start; destroying it
// closes it.
class DocumentProgress {
public:
    virtual ~DocumentProgress() = default;
    virtual void Start() = 0;                              // shown at 0 %
    virtual void SetMessage(const std::string& text) = 0;
    virtual void SetPercent(int percent) = 0;              // 0..100
};

struct DocumentFileContext {
    // The contexts, the document's [general] texts and the objects of the whole run.
    DocumentBindings bindings;
    // Rebuilds the line's distributions for a new point count (the session's RecomputeBlocks). Empty: only
    // the count in force changes.
    std::function<void(int points)> recomputeBlocks;
    // Remakes the secondary-reaction objects after their point count changed. Empty: nothing is remade.
    std::function<void()> remakeSecondaryReactions;
    // The main window's refresh of its views and menus after the line changed (TMainWindow::RefreshViews).
    // Empty when there is no window.
    std::function<void()> refreshViews;
    // Points the Monte Carlo gate components at the blocks their ids name, once a whole file is read.
    std::function<void()> resolveGateComponents;
    // Makes the progress window of a read (caption, offsets from the screen's centre). Empty: none.
    std::function<std::unique_ptr<DocumentProgress>(const std::string& caption, int xOffset, int yOffset)>
        makeProgress;
    // The date and time written into [general]; the system's local time unless set.
    std::function<TimeStamp()> clock;
    // How the writer prints numbers: the file's digits, or whole for a text that must read back exactly.
    NumberDigits digits = NumberDigits::kFile;
    // What a read did not take, or took only in part, one text per line: "line 12, [target] \"Thickness\":
    // \"nan\" is not a finite number; the value in force is kept." The rest of the file is read; the caller
    // tells the user.
    std::vector<std::string> refusedValues;
};

// The context of a session: its contexts and document texts, its gates and beam offset, and the session's
// own rebuilding steps; no window, the system clock.
DocumentFileContext DocumentFileContextOf(Session& session);

} // namespace zefo
