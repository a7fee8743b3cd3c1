#pragma once
// "2D-plot: Identification, values": how the cells of a nuclide-chart plot are labelled (the styles of
// the identification and the value texts, the unit text, half-lives and the second's abbreviation) and
// whether the chart draws grids, projectile lines and cell borders in a chosen colour. Every control edits
// a working copy; only Ok copies it into the plot's record and, with "Make it default", into the program's
// default and the settings file.
#include "options/s_ident_options.h"
#include "platform/ui/Dialog.h"

namespace zefo {

struct Options;
class TColorControl;

class TIdentDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 11305;
    static constexpr int kIdentSettings = 15312, kValueSettings = 15313;
    static constexpr int kIdentSummary = 15314, kValueSummary = 15315;
    static constexpr int kShowDimension = 15311;
    static constexpr int kSeconds = 15321, kUnits = 15322;              // half-life display 0, 1
    static constexpr int kSec = 15326, kS = 15327;                      // second abbreviation 0, 1
    static constexpr int kGrids = 15352, kProjectileLines = 15350, kCellBorders = 15351;
    static constexpr int kBorderColour = 15353;
    static constexpr int kMakeDefault = 10519;

    // record: the plot's identification options, written on Ok (not owned); options: the program's default
    // record and the settings file's place, for "Make it default" (not owned).
    TIdentDlg(QWidget* parent, s_ident_options& record, Options& options, int resourceId = kResource);
    ~TIdentDlg() override;

    const s_ident_options& working() const { return m_working; }

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void buildControls();
    void editStyle(bool identification);
    void showSummaries();
    void cellBordersClicked();
    void chooseBorderColour();

    s_ident_options& m_record;
    Options& m_options;
    s_ident_options m_working;
    TColorControl* m_swatch = nullptr;
};

} // namespace zefo
