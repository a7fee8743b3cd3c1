/*
 * Shows and edits the Coulomb fission settings directly in the option record handed in, keeping no
 * copy, so the getters return what was last stored. The two numbers leave as formatted text and
 * come back through a parse of the cell text, cut to its first kCellLength characters.
 */
#include "dialogs/fission/CoulombFissionEditor.h"

#include "base/number_text.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "options/options_in_force.h"

namespace zefo {

namespace {

double coulombFissionCellValue(const std::string& text)
{
    return ParseLeadingDouble(text.substr(0, CoulombFissionEditor::kCellLength).c_str());
}

} // namespace

int CoulombFissionEditor::mode() const { return m_options.option.CoulombFission_FisDeexcitFunctionPoints; }

int CoulombFissionEditor::normalization() const { return m_options.calculators.FissionPlotNormalization; }

std::string CoulombFissionEditor::ExcitationText() const
{
    return FormatNumber("%.3f", m_options.option.CoulombFission_FisEXmanually);
}

std::string CoulombFissionEditor::CrossSectionText() const
{
    return FormatNumber("%.5g", m_options.option.CoulombFission_FisCSmanually);
}

void CoulombFissionEditor::SetNormalization(int index)
{
    m_options.calculators.FissionPlotNormalization = index == 0 ? 0 : 1;
}

bool CoulombFissionEditor::Apply(const Form& form)
{
    s_option& o = m_options.option;
    const int before = o.CoulombFission_FisDeexcitFunctionPoints;
    if (form.mode >= 0)
        o.CoulombFission_FisDeexcitFunctionPoints = form.mode;
    // The stored mode decides, not form.mode: with no radio selected (-1) and mode 2 already in
    // the options, the manual cells are still read.
    if (o.CoulombFission_FisDeexcitFunctionPoints == kManualMode) {
        o.CoulombFission_FisEXmanually = coulombFissionCellValue(form.excitation);
        o.CoulombFission_FisCSmanually = coulombFissionCellValue(form.crossSection);
    }
    if (form.makeDefault)
        MarkOptionGroupChanged(m_options, kOptionGroup);
    // Compares modes only, so new manual values within mode 2 return false.
    return o.CoulombFission_FisDeexcitFunctionPoints != before;
}

} // namespace zefo
