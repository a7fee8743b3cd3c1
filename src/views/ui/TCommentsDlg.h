#pragma once
// "Comments": edits a comment in the caller's text. Form 1011 is one line; form 1012 is several lines,
// <Ctrl><Enter> beginning a new line and <Enter> alone ending with OK. The dialog says how many characters
// the text holds (999 unless the caller gives fewer) and OK keeps no more, never cutting inside a
// character; Quit leaves the text as it was. The main window edits the document's title with it (1011,
// the 99 characters a document keeps), the profile degrader dialogs their comment (1011), the contour
// dialog and the cross-section file dialog the comment of the file they write (1012).
#include "platform/ui/Dialog.h"

#include <string>

namespace zefo {

class TCommentsDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kSingleLine = 1011, kMultiLine = 1012;
    static constexpr int kText = 581;
    static constexpr int kMaxLength = 999;

    TCommentsDlg(QWidget* parent, std::string& text, int resourceId = kMultiLine, int maxLength = kMaxLength);
    ~TCommentsDlg() override;

protected:
    void SetupWindow() override;
    void CmOk() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string& m_text;
    int m_maxLength;   // characters
};

} // namespace zefo
