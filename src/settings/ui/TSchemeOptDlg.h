#pragma once
// "Spectrometer Scheme Options": the look of the beam-line scheme view. It edits the scheme record's
// initial angle, width and height (isotope cells), margins (points), background (grey or black) and one
// colour for each of the 22 block kinds. The colours are edited in a working copy: only OK writes anything.
// OK closes and reopens the scheme when the background changed (19027 twice), else lays the optional
// views out again (19056); with "Make default" the [Scheme] option group is marked for the next save.
#include "options/s_scheme_options.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <cstdint>

namespace zefo {

struct Options;
class TColorControl;

class TSchemeOptDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1074;

    // Control ids.
    static constexpr int kAngle = 648, kWidth = 1639, kHeight = 1640, kMargins = 5664;
    static constexpr int kKind = 5665, kColour = 5666, kMakeDefault = 5663;
    static constexpr int kBackground = 5670, kGrey = 5671, kBlack = 5672;

    static constexpr int kCmToggleScheme = 19027;
    static constexpr int kCmLayoutOptionalViews = 19056;
    static constexpr int kSchemeOptionGroup = 12;

    // The combo-box texts of the 22 block kinds, in the record's colour order.
    static const std::array<const char*, kSchemeColours> kKindTexts;

    // options: holds the scheme record it edits (not owned; outlives the dialog).
    TSchemeOptDlg(QWidget* parent, Options& options, int resourceId = kResource);
    ~TSchemeOptDlg() override;

    // The working colour of a kind (what OK will store).
    std::uint32_t WorkingColour(int kind) const { return m_colours[static_cast<std::size_t>(kind)]; }

protected:
    void SetupWindow() override;
    bool CanClose() override;
    void CmOk() override;

private:
    void buildControls();
    void showKind();
    void chooseColour();

    Options& m_options;
    TColorControl* m_swatch = nullptr;
    std::array<std::uint32_t, kSchemeColours> m_colours{};
    int m_kind = 0;
    bool m_ready = false;
};

} // namespace zefo
