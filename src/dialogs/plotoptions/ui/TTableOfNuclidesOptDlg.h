#pragma once
// "TOI background options": whether a nuclide chart draws the known nuclei of a printed table of isotopes
// behind its cells, and in which colour (a program setting, [Display] "TOI_background"). Ok stores the flag
// and the colour in memory; the settings file takes the colour when it is next written.
#include "platform/ui/Dialog.h"

#include <cstdint>

namespace zefo {

struct Options;
class TColorControl;

class TTableOfNuclidesOptDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 11303;
    static constexpr int kColour = 11350, kUseBackground = 11351;

    // flag: the plot's background flag (not owned); options: holds the background colour (not owned).
    TTableOfNuclidesOptDlg(QWidget* parent, bool* flag, Options& options, int resourceId = kResource);
    ~TTableOfNuclidesOptDlg() override;

    std::uint32_t pendingColour() const { return m_colour; }

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void chooseColour();

    bool* m_flag;
    Options& m_options;
    std::uint32_t m_colour = 0;
    TColorControl* m_swatch = nullptr;
    bool m_ready = false;
};

} // namespace zefo
