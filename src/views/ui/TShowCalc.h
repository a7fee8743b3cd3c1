#pragma once
// The information window of one nucleus: its composed text (one marker per line, the first two lines
// headings in light red) and a column of buttons at the right edge for the related dialogs and the
// outside pages of the nucleus.
#include "nucdata/Celement.h"
#include "views/isotope_report.h"
#include "views/ui/TListShowWindow.h"

#include <functional>
#include <string>
#include <vector>

namespace zefo {

class TShowCalc : public TListShowWindow {
    Q_OBJECT
public:
    // What decides the optional buttons.
    using Buttons = IsotopeReport::Buttons;
    // Opens a dialog by its resource; a resource nobody registered shows the "not available" box there.
    using DialogOpener = std::function<void(int resource)>;
    // Makes the shown nucleus the current fragment (fully stripped).
    using CurrentFragmentSetter = std::function<void(const Celement& nucleus)>;

    static constexpr int CM_TRANSM_ANALYSIS = 14320, CM_DATABASE = 12052, CM_DECAY = 12837, CM_BRANCHING = 12838,
                         CM_NNDC_ELEMENT = 14324, CM_NNDC_NUCLEUS = 14323, CM_JAEA = 14325, CM_TOI = 12044,
                         CM_CHEMISTRY = 14319, CM_ISOMER_CHART = 12040, CM_ISOMER_DB = 14322, CM_DISCOVERY = 12051;
    static constexpr int kMainWindowDiscovery = 19061;
    static constexpr int kRateDialog = 1068;   // "Transm.Analysis": the rate and transmission dialog

    // mode 0 full, 1 information only (no "Transm.Analysis"). `lines` is the composed text; `blankLength`
    // and `longestLine` the template lengths for its number of settings. saveFolder: where "File Save"
    // starts.
    TShowCalc(QWidget* parent, std::string saveFolder, const Celement& nucleus, int mode,
              const std::vector<std::string>& lines, const Buttons& buttons, DialogOpener opener,
              int blankLength = 100, int longestLine = 45);

    const Celement& nucleus() const { return m_nucleus; }
    // The database, decay, branching, isomer and discovery buttons first make the nucleus the current
    // fragment through this setter ("Transm.Analysis" opens on the window's own setting).
    void SetCurrentFragmentSetter(CurrentFragmentSetter setter) { m_makeCurrent = std::move(setter); }
    void SetDialogOpener(DialogOpener opener) { m_openDialog = std::move(opener); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void openPage(const std::string& address);
    void openDialog(int resource);
    void makeCurrent();

    Celement m_nucleus;
    int m_mode;
    Buttons m_buttons;
    DialogOpener m_openDialog;
    CurrentFragmentSetter m_makeCurrent;
    std::vector<TMyButton*> m_columnButtons;
};

} // namespace zefo
