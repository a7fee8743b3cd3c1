#include "views/ui/comments_registration.h"

#include "views/ui/TCommentsDlg.h"
#include "platform/ui/DialogRegistry.h"
#include "session/Session.h"
#include "views/nucleus_choice.h"

#include <any>

namespace zefo {

namespace {

std::string& commentOf(const DialogRequest& r)
{
    if (r.choice)
        if (std::string* const* text = std::any_cast<std::string*>(&r.choice->record); text && *text)
            return **text;
    return r.session.options.paths.commentText;
}

} // namespace

void RegisterCommentDialogs(DialogRegistry& registry)
{
    for (const int form : {TCommentsDlg::kSingleLine, TCommentsDlg::kMultiLine})
        registry.Register(form, "TCommentsDlg", DialogRegistry::Mode::Modal, [form](const DialogRequest& r) {
            return static_cast<Dialog*>(new TCommentsDlg(r.parent, commentOf(r), form));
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
