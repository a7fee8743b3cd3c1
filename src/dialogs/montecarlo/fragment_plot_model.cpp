#include "dialogs/montecarlo/fragment_plot_model.h"

#include "base/number_text.h"
#include "nucdata/Compound.h"
#include "nucdata/kinematics.h"
#include "nucdata/range_energy.h"
#include "numerics/units.h"
#include "options/Options.h"
#include "options/kinematics_plot_settings.h"
#include "reactions/evaporation/level_density.h"
#include "reactions/fission/scission.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"
#include "reactions/kinematics/momentum_width.h"

#include <cmath>
#include <cstdlib>

namespace zefo {

const FragmentPlotChoice kFragmentPlotChoices[FragmentPlotModel::kPlotChoices] = {
    {"Vz && Vx", 1, 0}, {"Vz && Vxy", 1, 2}, {"Ax && Ay", 4, 5},  {"Vz && phi", 1, 13},
    {"Vz && Ax", 1, 4}, {"Vz && Ay", 1, 5},  {"E && A", 7, 6},    {"E && Ax", 7, 4},
    {"E && Ay", 7, 5},  {"Vz && Vx", 9, 8},  {"A  && phi", 14, 13}, {"Ax && Ay", 11, 12},
};

const char* const kFragmentVariableTitles[15] = {
    "Vx [Lab-cm/ns]", "Vz [Lab-cm/ns]", "Vxy [Lab-cm/ns]", "bad",           "Ax [Lab-mrad]",
    "Ay [Lab-mrad]",  "A [Lab-mrad]",   "E [Lab-MeV/u]",   "Vx [CMS-cm/ns]", "Vz [CMS-cm/ns]",
    "Vxy [CMS-cm/ns]", "Ax [CMS-deg]",  "Ay [CMS-deg]",    "phi [deg]",      "A [CMS-deg]",
};

namespace {

// The edits in id order (10641..10650) and the fields they show.
double s_kinematics_plot_settings::*const kEditFields[FragmentPlotModel::kEditCount] = {
    &s_kinematics_plot_settings::acceptanceX,       &s_kinematics_plot_settings::acceptanceY,
    &s_kinematics_plot_settings::acceptanceXSpread, &s_kinematics_plot_settings::acceptanceYSpread,
    &s_kinematics_plot_settings::beamEnergySpread,  &s_kinematics_plot_settings::energyResolutionNoTarget,
    &s_kinematics_plot_settings::beamAngleX,        &s_kinematics_plot_settings::beamAngleY,
    &s_kinematics_plot_settings::energyWindowCentre, &s_kinematics_plot_settings::energyWindowPercent,
};

// Like atof on at most 19 characters: the leading number, 0 for text that is no number.
double cellNumber(const std::string& text)
{
    return std::atof(text.substr(0, 19).c_str());
}

// Sets a body's excitation energy (MeV) with its rest energy and motion.
void setExcitation(RelativElement& body, double excitation)
{
    body.SetKineticEnergy(excitation);
}

} // namespace

FragmentPlotModel::FragmentPlotModel(const FissionScanContext& context, s_kinematics_plot_settings& options,
                                     ReactionCinematiqueDistribution& kinematics, std::string label, int mode,
                                     int picture, const EvaporationRunControl* window)
    : m_context(context),
      m_options(options),
      m_kinematics(kinematics),
      m_label(std::move(label)),
      m_mode(mode),
      m_picture(picture),
      m_window(window),
      m_keptFragmentExcitation(kinematics.Ejectile().GetKineticEnergy()),
      m_keptResidualExcitation(kinematics.Residue().GetKineticEnergy())
{
}

const FragmentPlotModel::ControlState& FragmentPlotModel::Control(int id) const
{
    static const ControlState none;
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? none : it->second;
}

bool FragmentPlotModel::checked(int id) const { return Control(id).checked; }

void FragmentPlotModel::check(int first, int count, int chosen)
{
    for (int i = 0; i < count; ++i)
        state(first + i).checked = i == chosen;
}

void FragmentPlotModel::SetupWindow()
{
    m_ready = false;
    const RelativElement& projectile = m_kinematics.Projectile();
    text(kProjectile, StringPrintf("%s (%.1f MeV%s)", projectile.Name().c_str(),
                                   static_cast<double>(projectile.TperA), projectile.GetZ() == 0 ? " " : "/u"));
    text(kFragment, m_kinematics.Ejectile().Name());
    text(kResidual, m_kinematics.Residue().Name());

    const int choice = m_options.plotKind >= 0 && m_options.plotKind < kPlotChoices ? m_options.plotKind : -1;
    check(kFirstPlotRadio, kPlotChoices, choice);
    check(kEllipse, 2, m_options.gateShape == 0 ? 0 : 1);
    check(kThicknessNo, 2, m_options.targetMode == 0 ? 0 : 1);
    m_thickness = m_kinematics.Material() ? (m_options.targetMode ? 1 : 0) : 0;

    // Systematic excitations need a fissioning system: the break-up of the projectile, or a fusion whose
    // compound nucleus is excited.
    m_systematics = true;
    m_tkeSource = m_options.dialogOption1 ? 1 : 0;
    if (!m_kinematics.IsDecay() && !(CompoundExcitation(m_context, m_kinematics) > 0.0)) {
        m_tkeSource = 1;
        m_systematics = false;
    }
    if (m_mode != 2)
        m_systematics = false;
    enable(kTkePlot, true);
    if (m_systematics) {
        m_systematicTke = WilkinsTKE(m_kinematics.Ejectile(), m_kinematics.Residue());
        text(kSystematicTke, StringPrintf("%.2f", m_systematicTke));
    } else {
        m_systematicTke = 0.0;
        text(kSystematicTke, "");
        m_tkeSource = 1;
        enable(kTkePlot, false);
    }
    check(kTkeSystematics, 2, m_tkeSource);
    enable(kTkeSystematics, m_systematics);
    enable(kTkeManual, m_systematics);
    text(kReactionLabel, m_label);

    for (int i = 0; i < kEditCount; ++i)
        text(kFirstEdit + i, FormatNumber("%.3f", m_options.*kEditFields[i]));

    m_plotted = m_options.detectorMode ? 1 : 0;
    check(kPlotFinal, 2, m_plotted ? 0 : 1);
    m_energyBroadening = 0.0;
    m_angularBroadening = 0.0;
    show(kPicture, m_picture == 0);
    show(kFilePicture, m_picture != 0);
    enable(10647, false);
    enable(10648, false);

    m_ready = true;
    UpdateExcitations();
    FragmentChoiceChanged();
}

void FragmentPlotModel::UpdateExcitations()
{
    if (!m_ready)
        return;
    m_tkeSource = checked(kTkeSystematics) ? 0 : 1;
    ReactionCinematiqueDistribution& k = m_kinematics;
    double ec = m_keptFragmentExcitation, ed = m_keptResidualExcitation;
    if (m_tkeSource == 0) {
        for (RelativElement* body : {&k.Ejectile(), &k.Residue(), &k.EjectileCM(), &k.ResidueCM()})
            setExcitation(*body, 0.0);
        const double txe = FissionTotalExcitation(m_context, k, k.Ejectile(), k.Residue());
        ShareExcitationBetweenFragments(LevelDensitySettingsFrom(m_context.options.values),
                                        m_context.options.option.Fission_FisTXEmethod, k.Ejectile(), k.Residue(),
                                        txe, &ec, &ed);
    }
    setExcitation(k.Ejectile(), ec);
    setExcitation(k.EjectileCM(), ec);
    setExcitation(k.Residue(), ed);
    setExcitation(k.ResidueCM(), ed);
    k.QValue();
    k.Fill(static_cast<double>(k.Projectile().TperA));

    text(kQValue, StringPrintf("%.2f MeV", k.GetQReaction()));
    text(kFragmentExcitation, FormatNumber("%.2f", ec));
    text(kResidualExcitation, FormatNumber("%.2f", ed));

    m_calculatedTke = 0.0;
    for (int product = 0; product < 2; ++product) {
        const Celement* final = k.EvaporateProduct(m_context.options, m_context.nuclear, m_window, product);
        const double probability = product == 0 ? k.ejectileResidueShare : k.residueResidueShare;
        const double lost = product == 0 ? k.ejectileMeanLoss : k.residueMeanLoss;
        std::string name = final->Name();
        if (probability > 0.0 && probability != 1.0)
            name += StringPrintf(": %.1f%%", 100.0 * probability);
        text(product == 0 ? kFragmentFinal : kResidualFinal, name);
        text(product == 0 ? kFragmentLoss : kResidualLoss, FormatNumber("%.2f", lost));
        const RelativElement& cm = product == 0 ? k.EjectileCM() : k.ResidueCM();
        m_calculatedTke += final->GetBareIonMass(m_context.nuclear, m_context.options.option) *
                           static_cast<double>(cm.TperA);
    }
    text(kCalculatedTke, m_systematics ? StringPrintf("%.2f", m_calculatedTke) : std::string());
    ShowBroadening();
}

void FragmentPlotModel::FragmentChoiceChanged()
{
    if (!m_ready)
        return;
    m_plotted = checked(kPlotExcited) ? 0 : 1;
    const bool final = m_plotted == 1;
    enable(kThicknessNo, final && m_kinematics.Material());
    enable(kThicknessYes, final && m_kinematics.Material());
    for (const int id : {kEllipse, kRectangle, 10641, 10642, 10643, 10644, 10649, 10650})
        enable(id, final);
    ShowBroadening();
}

void FragmentPlotModel::TargetThicknessChanged()
{
    if (!m_ready)
        return;
    m_thickness = checked(kThicknessNo) ? 0 : 1;
    ShowBroadening();
}

void FragmentPlotModel::ShowBroadening()
{
    if (!m_ready)
        return;
    const bool final = m_plotted == 1;
    const bool thick = m_thickness == 1;
    show(kStragglingInclusion, final && thick);
    for (const int id : kStragglingNotes)
        show(id, final && !thick);
    show(kStragglingEdit, final && !thick);

    const ReactionCinematiqueDistribution& k = m_kinematics;
    const Compound* material = k.Material();
    std::string target = k.Target().Name();
    if (thick && final && material)
        target += " (" + material->ThicknessText(0) + ")";
    text(kTarget, target);

    m_energyBroadening = 0.0;
    m_angularBroadening = 0.0;
    const Celement& c = k.Ejectile();
    const Celement* cFinal = k.ejectileResidue.get();
    if (cFinal && cFinal->GetA() < c.GetA()) {
        const Options& options = m_context.options;
        double energy_MeVu = static_cast<double>(k.Projectile().TperA);
        if (thick && material) {
            energy_MeVu = EnergyAfterMaterial(options, m_context.nuclear, k.Projectile(), energy_MeVu, *material,
                                              material->GetThicknessUnit3() / 2.0);
            if (!(energy_MeVu > 0.0))
                energy_MeVu = 0.00001;
        }
        const double p_MeVc = EvaporationResidueMomentumWidth(m_context.nuclear, options.option,
                                                              LevelDensitySettingsFrom(options.values), c,
                                                              *cFinal, k.Ejectile().GetKineticEnergy());
        const double mass_MeV = cFinal->GetBareIonMass(m_context.nuclear, options.option) * units::kAmu_MeV;
        m_energyBroadening = mass_MeV > 0.0 ? p_MeVc * p_MeVc / mass_MeV : 0.0;
        const double betaP = BetaFromEnergyPerNucleon(
            EnergyPerNucleonFromMomentum(options, m_context.nuclear, *cFinal, p_MeVc, 0.0));
        const double betaBeam = BetaFromEnergyPerNucleon(energy_MeVu);
        m_angularBroadening = betaBeam > 0.0 ? 1000.0 * std::atan(betaP / betaBeam) : 0.0;
    }
    text(kEnergyBroadening, FormatNumber("%.2f", m_energyBroadening));
    text(kAngularBroadening, FormatNumber("%.2f", m_angularBroadening));
}

void FragmentPlotModel::Ok()
{
    for (int i = 0; i < kPlotChoices; ++i)
        if (checked(kFirstPlotRadio + i)) {
            m_options.plotKind = i;
            break;
        }
    m_options.gateShape = checked(kEllipse) ? 0 : 1;
    m_options.targetMode = m_plotted == 0 ? 0 : m_thickness;
    m_options.dialogOption1 = m_tkeSource;
    m_options.detectorMode = m_plotted;
    for (int i = 0; i < kEditCount; ++i)
        m_options.*kEditFields[i] = std::max(0.0, cellNumber(Control(kFirstEdit + i).text));
    m_options.energyResolution = m_energyBroadening;
    m_options.angleResolution = m_angularBroadening;
}

void FragmentPlotModel::Click(int id)
{
    if (id >= kFirstPlotRadio && id < kFirstPlotRadio + kPlotChoices) {
        check(kFirstPlotRadio, kPlotChoices, id - kFirstPlotRadio);
    } else if (id == kEllipse || id == kRectangle) {
        check(kEllipse, 2, id - kEllipse);
    } else if (id == kThicknessNo || id == kThicknessYes) {
        check(kThicknessNo, 2, id - kThicknessNo);
        TargetThicknessChanged();
    } else if (id == kTkeSystematics || id == kTkeManual) {
        check(kTkeSystematics, 2, id - kTkeSystematics);
        UpdateExcitations();
    } else if (id == kPlotFinal || id == kPlotExcited) {
        check(kPlotFinal, 2, id - kPlotFinal);
        FragmentChoiceChanged();
    }
}

void FragmentPlotModel::SetText(int id, std::string value) { text(id, std::move(value)); }

} // namespace zefo
