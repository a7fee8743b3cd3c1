#include "views/ui/comments_registration.h"

#include "views/ui/TCommentsDlg.h"
#include "platform/ui/DialogRegistry.h"
#include "session/Session.h"
#include "views/nucleus_choice.h"

#include <any>

namespace zefo {

namespace {

// The caller's text, or null when the request edits the document's title.
std::string* callersText(const DialogRequest& r)
{
    if (r.choice)
        if (std::string* const* text = std::any_cast<std::string*>(&r.choice->record); text && *text)
            return *text;
    return nullptr;
}

} // namespace

void RegisterCommentDialogs(DialogRegistry& registry)
{
    for (const int form : {TCommentsDlg::kSingleLine, TCommentsDlg::kMultiLine})
        registry.Register(form, "TCommentsDlg", DialogRegistry::Mode::Modal, [form](const DialogRequest& r) {
            if (std::string* text = callersText(r))
                return static_cast<Dialog*>(new TCommentsDlg(r.parent, *text, form));
            // The title takes no more than a document keeps of it.
            return static_cast<Dialog*>(new TCommentsDlg(r.parent, r.session.options.paths.commentText, form,
                                                         static_cast<int>(kCommentTextLength)));
        });
}

int EditCommentByDialog(DialogRegistry& registry, Session& session, QWidget* parent, std::string& text, int form)
{
    NucleusChoice choice;
    choice.record = &text;
    DialogRequest request{parent, session, 0, &choice};
    return registry.Open(form, request);
}

} // namespace zefo
