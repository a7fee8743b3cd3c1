#pragma once
// The base of the plot-type dialogs that ask, before a plot over many nuclei, which chain of nuclei to
// take (isotopes, isobars, isotones, ...) and along which quantity to lay it out. The dialogs only choose:
// they edit copies of the caller's chain and range records and of the remembered choices
// (options/plot_type_memory.h) and write them back on OK, where the plot command reads them.
//
// Layout: the plot-type and "function of" groups in the left column; the derived dialogs add their limits
// and switches to the middle column and their own controls to the right column.
#include "options/plot_chain_records.h"
#include "options/plot_type_memory.h"
#include "platform/ui/Dialog.h"

class QVBoxLayout;

namespace zefo {

class AF_FissileRegion;
class CSfile;
struct LineSetup;
struct Options;

// What a plot-type dialog shows of the set-up; read, never written.
struct PlotTypeSetup {
    const Options& options;
    const LineSetup& line;                              // the selected fragment, the beam line, the fusion
    const CSfile* userCrossSections = nullptr;          // the user's cross-section file, when one is read
    const AF_FissileRegion* fissileRegions = nullptr;   // the abrasion-fission regions of the reaction
    bool automaticPlot = false;                         // a tool redraws the plots without asking
    int selectedZ = 0;                                  // Z of the selected fragment: the first chain's limits
};

// The records a plot-type dialog edits. The dialog works on copies and writes them back on OK only:
// Cancel and the close box leave them as they were. The dimension alone is written as it is clicked,
// since the plot commands read it as the answer even after Cancel.
struct PlotTypeRecords {
    s_plot_chain& choice;
    s_plot_range& range;
    PlotTypeDialogMemory& memory;
    int& dimension;
    s_plot_energies* energies = nullptr;   // the energies of the fusion and fission set-ups
};

class TPlotCS0Dlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kPlotTypeGroup = 7052, kFirstPlotType = 7053;
    static constexpr int kFunctionOfGroup = 7140, kFirstFunctionOf = 7141;

    // hideFunctionOf: the caller's abscissa flag was -777 (the abscissa is not asked; the flag reads 0).
    TPlotCS0Dlg(QWidget* parent, const PlotTypeSetup& setup, const PlotTypeRecords& records, int resource,
                bool hideFunctionOf = false);
    ~TPlotCS0Dlg() override;

    int plotTypeCount() const { return m_typeCount; }
    // The answer as it stands in the dialog; the caller's records receive it on OK.
    const s_plot_chain& choice() const { return m_choice; }
    const s_plot_range& range() const { return m_range; }
    const s_plot_energies& energies() const { return m_energies; }

protected:
    void SetupWindow() override;
    // OK: stores plot type and abscissa as the remembered ones, writes the records back and closes with IDOK.
    void CmOk() override;
    // Writes the edited copies into the caller's records; derived dialogs add their own records.
    virtual void WriteRecords();

    // A click on a plot-type radio: the checked one becomes the plot type.
    virtual void PlotTypeChanged();
    void UpdateFunctionOf();
    void FunctionOfChanged();

    // While clear, the notifications raised by the dialog's own filling of its controls do nothing.
    bool ready() const { return m_ready; }
    void setReady(bool ready) { m_ready = ready; }

    const PlotTypeSetup m_setup;
    const PlotTypeRecords m_records;
    // The copies the dialog edits.
    s_plot_chain m_choice;
    s_plot_range m_range;
    PlotTypeDialogMemory m_remembered;
    s_plot_memory& m_memory;   // the chain part of m_remembered
    s_plot_energies m_energies;
    int& m_dimension;          // the remembered "Dimension of the plot" (the commands read it)
    const bool m_hideFunctionOf;

    QVBoxLayout* m_leftColumn = nullptr;
    QVBoxLayout* m_middleColumn = nullptr;
    QVBoxLayout* m_rightColumn = nullptr;

private:
    bool m_ready = false;
    int m_typeCount = 5;
};

// The caption of a plot-type template.
const char* PlotTypeDialogCaption(int resource);

} // namespace zefo
