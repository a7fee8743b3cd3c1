#pragma once
// The base of the plot-type dialogs that ask, before a plot over many nuclei, which chain of nuclei to
// take (isotopes, isobars, isotones, ...) and along which quantity to lay it out. The dialogs only choose:
// they edit the caller's chain and range records and the remembered choices (options/plot_type_memory.h),
// which the plot command reads after OK.
//
// Layout: the plot-type and "function of" groups in the left column; the derived dialogs add their limits
// and switches to the middle column and their own controls to the right column.
#include "platform/ui/Dialog.h"

class QVBoxLayout;

namespace zefo {

class Session;
struct s_plot_chain;
struct s_plot_memory;
struct s_plot_range;

class TPlotCS0Dlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kPlotTypeGroup = 7052, kFirstPlotType = 7053;
    static constexpr int kFunctionOfGroup = 7140, kFirstFunctionOf = 7141;

    // hideFunctionOf: the caller's abscissa flag was -777 (the abscissa is not asked; the flag reads 0).
    TPlotCS0Dlg(QWidget* parent, Session& session, s_plot_chain& choice, s_plot_range& range, int resource,
                bool hideFunctionOf = false);
    ~TPlotCS0Dlg() override;

    int plotTypeCount() const { return m_typeCount; }

protected:
    void SetupWindow() override;
    // OK: stores plot type and abscissa as the remembered ones and closes with IDOK.
    void CmOk() override;

    // A click on a plot-type radio: the checked one becomes the plot type.
    virtual void PlotTypeChanged();
    void UpdateFunctionOf();
    void FunctionOfChanged();

    // While clear, the notifications raised by the dialog's own filling of its controls do nothing.
    bool ready() const { return m_ready; }
    void setReady(bool ready) { m_ready = ready; }

    Session& m_session;
    s_plot_chain& m_choice;
    s_plot_range& m_range;
    s_plot_memory& m_memory;
    int& m_dimension;   // the remembered "Dimension of the plot" (the commands read it)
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
