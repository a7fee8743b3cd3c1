#pragma once
// "Options": one text style of the cells of a nuclide chart (the identification text or the value text):
// when it is shown, its colours, its font flags, its height and width steps and its vertical shift. The
// style is written on Ok only.
#include "platform/ui/Dialog.h"

namespace zefo {

struct s_ident_text;

class TIdentOptionDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 11306;
    static constexpr int kFirstShow = 15301;      // 15301..15303: show modes 0..2
    static constexpr int kFirstColour = 15321;    // 15321..15326: colour modes 0..5
    static constexpr int kItalic = 15330, kBold = 15331, kUnderline = 15332;
    static constexpr int kHeight = 15340, kWidth = 15341, kShift = 15342;

    // style: edited on Ok (not owned); caption replaces the dialog's own.
    TIdentOptionDlg(QWidget* parent, s_ident_text& style, const char* caption, int resourceId = kResource);
    ~TIdentOptionDlg() override;

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    s_ident_text& m_style;
};

} // namespace zefo
