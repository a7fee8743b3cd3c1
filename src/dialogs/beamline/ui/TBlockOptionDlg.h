#pragma once
// "General Block Settings": what every block has whatever its kind: its name (automatic or typed), its
// length, its distances from the start of the line, and how the line scheme draws it (quadrupole symbols at
// its beginning and end or empty space there; a Wien filter's device share of the length). Only the name
// changes while the dialog is open (toggling the automatic name); Cancel gives it back. OK writes the rest
// and asks the main window to refresh its texts and forget the rates.
#include "dialogs/beamline/block_options.h"
#include "platform/ui/Dialog.h"

#include <string>

namespace zefo {

class BLOCK;

class TBlockOptionDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 18600;
    static constexpr int kKind = 18620, kAutoName = 18621, kName = 18610, kLength = 18612;
    static constexpr int kDistanceToBegin = 18615, kDistanceToEnd = 18616;
    static constexpr int kBeginCount = 18622, kEndCount = 18623, kBeginEmpty = 18624, kEndEmpty = 18625;
    static constexpr int kRatioLabel = 18626, kRatio = 18627;

    // block: not owned.
    TBlockOptionDlg(QWidget* parent, BLOCK& block, int resource = kResource);
    ~TBlockOptionDlg() override;

    const BlockOptionFlags& flags() const { return m_flags; }

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;

private:
    void buildControls();
    void CellChanged();
    void ApplyAutoName();

    BLOCK& m_block;
    BlockOptionFlags m_flags;
    bool m_ready = false;
    double m_typedLength_m = 0.0;
    double m_lengthBefore_m = 0.0;
    int m_countBefore = 0;
    int m_countAfter = 0;
    std::string m_shownLength;   // the length cell as filled: OK writes a length only when it was edited
    const std::string m_keptName;
    const bool m_keptUserName;
};

} // namespace zefo
