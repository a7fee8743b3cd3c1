#include "dialogs/fission/FissionPropertiesEditor.h"

#include "base/number_text.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "options/options_in_force.h"
#include "platform/user_hooks.h"

#include <tuple>

namespace zefo {

namespace {

std::string fissionCellPrefix(const std::string& text)
{
    return text.substr(0, FissionPropertiesEditor::kCellLength);
}

double fissionCellNumber(const std::string& text)
{
    return ParseLeadingDouble(fissionCellPrefix(text).c_str());
}

// The six settings whose change the callers must hear of, in one comparable tuple.
auto fissionNotifiedSettings(const s_option& o)
{
    return std::make_tuple(o.Fission_FisPostScissionEvaporation, o.Fission_FisAngDistShape, o.Fission_Fis_f,
                           o.Fission_FisTXEmethod, o.Fission_FisMomCutForAngDist,
                           o.Fission_FisOddEvenCorrections);
}

} // namespace

void StoreFissionShells(s_option& o, const std::array<s_fission_shell, 2>& shells)
{
    o.Fission_N0 = shells[0].N;
    o.Fission_dU0 = shells[0].dU;
    o.Fission_C0 = shells[0].C;
    o.Fission_cpol0 = shells[0].cpol;
    o.Fission_width0 = shells[0].width;
    o.Fission_N1 = shells[1].N;
    o.Fission_dU1 = shells[1].dU;
    o.Fission_C1 = shells[1].C;
    o.Fission_cpol1 = shells[1].cpol;
    o.Fission_width1 = shells[1].width;
}

FissionPropertiesEditor::FissionPropertiesEditor(Options& options)
    : m_options(options), m_kept(FissionShellsFromOptions(options.option))
{
}

const FissionPropertiesEditor::ShellCells& FissionPropertiesEditor::Preset(int which)
{
    // *1*: Nucl. Phys. A 628 (1998) 458; *2*: the "2005" values of the program's version 7.5 documents.
    static const ShellCells kOriginal{{{"82", "-2.5", "1.4"}, {"90", "-5.5", "0.16"}}};
    static const ShellCells k2005{{{"83", "-2.65", "0.7"}, {"90", "-3.8", "0.15"}}};
    return which == 1 ? kOriginal : k2005;
}

FissionPropertiesEditor::ShellCells FissionPropertiesEditor::ShellCellTexts() const
{
    ShellCells cells;
    const auto shells = FissionShellsFromOptions(m_options.option);
    for (std::size_t i = 0; i < 2; ++i)
        cells[i] = {StringPrintf("%d", shells[i].N), StringPrintf("%.3f", shells[i].dU),
                    StringPrintf("%.3f", shells[i].C)};
    return cells;
}

void FissionPropertiesEditor::ShellCellsChanged(const ShellCells& cells)
{
    m_shellError = false;
    auto shells = FissionShellsFromOptions(m_options.option);
    for (std::size_t i = 0; i < 2; ++i) {
        const long N = ParseLeadingLong(fissionCellPrefix(cells[i].N).c_str());
        const double dU = fissionCellNumber(cells[i].dU);
        const double C = fissionCellNumber(cells[i].C);
        if (N >= 1 && N <= 500)
            shells[i].N = static_cast<int>(N);
        else
            m_shellError = true;
        if (dU >= -50.0 && dU < 0.0)
            shells[i].dU = dU;
        else
            m_shellError = true;
        if (C > 0.0 && C <= 30.0)
            shells[i].C = C;
        else
            m_shellError = true;
    }
    StoreFissionShells(m_options.option, shells);
}

FissionPropertiesEditor::ApplyResult FissionPropertiesEditor::Apply(const Form& form)
{
    if (m_shellError) {
        MessageBox(kShellCaption, kShellText, MB_ICONSTOP);
        return {false, true, m_fError};
    }
    s_option& o = m_options.option;
    const auto before = fissionNotifiedSettings(o);

    const double f = fissionCellNumber(form.f);
    if (!(f > 0.0 && f <= 0.2)) {
        MessageBox(kFCaption, kFText, MB_ICONSTOP);
        m_fError = true;
    } else {
        m_fError = false;
        o.Fission_Fis_f = f;
    }
    o.Fission_FisEXsigma = fissionCellNumber(form.sigma);
    if (form.angularShape >= 0)
        o.Fission_FisAngDistShape = form.angularShape;
    if (form.txeMethod >= 0)
        o.Fission_FisTXEmethod = form.txeMethod;
    if (form.momentumCut >= 0)
        o.Fission_FisMomCutForAngDist = form.momentumCut;
    o.Fission_FisOddEvenCorrections = form.oddEven ? 1 : 0;
    o.Fission_FisPostScissionEvaporation = form.postScission ? 1 : 0;
    if (form.makeDefault)
        MarkOptionGroupChanged(m_options, kOptionGroup);
    return {fissionNotifiedSettings(o) != before, false, m_fError};
}

void FissionPropertiesEditor::Cancel() { StoreFissionShells(m_options.option, m_kept); }

} // namespace zefo
