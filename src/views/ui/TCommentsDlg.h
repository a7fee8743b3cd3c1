#pragma once
// "Comments": edits a comment in the caller's text. Form 1011 is one line; form 1012 is several lines,
// <Ctrl><Enter> beginning a new line and <Enter> alone ending with OK. OK keeps at most 999 characters;
// Quit leaves the text as it was. The main window edits the configuration's comment with it (1011), the
// profile degrader dialogs their comment (1011), the contour dialog and the cross-section file dialog the
// comment of the file they write (1012).
#include "platform/ui/Dialog.h"

#include <string>

namespace zefo {

class TCommentsDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kSingleLine = 1011, kMultiLine = 1012;
    static constexpr int kText = 581;
    static constexpr int kMaxLength = 999;

    TCommentsDlg(QWidget* parent, std::string& text, int resourceId = kMultiLine);
    ~TCommentsDlg() override;

protected:
    void SetupWindow() override;
    void CmOk() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string& m_text;
};

} // namespace zefo
