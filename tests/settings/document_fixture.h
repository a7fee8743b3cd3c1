#pragma once
// Sessions for the document tests: the program's default line and start-up settings, a pinned clock,
// and the written text of the whole state, which serves as its snapshot.
#include "base/result.h"
#include "session/Session.h"
#include "settings/document_context.h"

#include <string>

namespace zefo::test {

// The clock every written test file carries: 02-03-2025 04:05:06.
TimeStamp PinnedClock();

// A session (installed while it lives, like ScopedSession) with masses of the mass numbers, the default
// line behind the fixed blocks and the start-up settings, and an option file name and title so that every
// text has a value.
class DocumentSession {
public:
    explicit DocumentSession(bool defaultLine = true);
    Session& state() { return m_session.state(); }
    // The session's document context with the pinned clock; progress windows and refreshes as set here.
    DocumentFileContext& context() { return m_context; }

    // The file text of the state (CR LF line ends), with "test.zpp" as its [general] "File".
    std::string Text(int fileKind = filekind::kDocument);
    // Reads a file text into the state.
    Result<int> Read(const std::string& text, int fileKind = filekind::kDocument, int fileVersion = 1001071,
                     bool progress = false);

private:
    ScopedSession m_session;
    DocumentFileContext m_context;
};

// The text with LF line ends (what the tests compare line by line).
std::string WithoutCarriageReturns(std::string text);
// The lines of a text (LF line ends) that contain the piece.
int CountLinesWith(const std::string& text, const std::string& piece);

} // namespace zefo::test
