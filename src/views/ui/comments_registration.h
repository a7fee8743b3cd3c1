#pragma once
// The comments dialog in the program's registry, in both forms: 1011 (one line) and 1012 (several lines).
// A caller hands its text in the choice's record (a std::string*); without one the dialog edits the
// document's title (at most kCommentTextLength characters), as the main window's "Comments" command wants.
#include <string>

class QWidget;

namespace zefo {

class DialogRegistry;
class Session;

void RegisterCommentDialogs(DialogRegistry& registry);

// Opens form (1011 or 1012) on text, parented to parent; IDOK or IDCANCEL (text unchanged).
int EditCommentByDialog(DialogRegistry& registry, Session& session, QWidget* parent, std::string& text, int form);

} // namespace zefo
