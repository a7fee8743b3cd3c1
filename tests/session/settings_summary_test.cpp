#include "beamline/line_in_force.h"
#include "session/settings_summary.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/line_fixture.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/s_mass.h"
#include "base/number_text.h"
#include "reactions/fusion/ReactionNew.h"
#include "transport/fusion_over_target.h"
#include "transport/CalculationState.h"
#include "reactions/evaporation/s_excitation_coefficients.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "transport/transport_in_force.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace zefo;
using zefo::test::BuildLine;

namespace {

constexpr int kMgCm2 = 1;   // areal thickness unit

// A dipole whose rigidity is simply what it was set to, without optics behind it.
class SetDipole : public BLOCK_D {
public:
    explicit SetDipole(double brho_Tm)
        : BLOCK_D(blockkind::kDipole, nullptr, nullptr, CurrentBeamLine()), m_brho(brho_Tm)
    {
    }
    double GetRigidity() override { return m_brho; }
private:
    double m_brho;
};

// 48Ca at 140 MeV/u (the start-up beam) on a 1 g/cm2 beryllium target, stripper without thickness, the line
// set for 42Si.
void StandardSettings()
{
    CurrentBeamLine().TargetBlock()->SetThickness(1000.0, kMgCm2);
    CurrentBeamLine().StripperBlock()->SetThickness(0.0, kMgCm2);
    Global().lineSetup.settingFragment->SetNucleusFullyStripped(14, 28, 14);
}

std::string BeamLabel() { return Global().lineSetup.projectile->LabelWithEnergy(0); }

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

} // namespace

TEST(BuildSettingsSummary, BeamAndTarget)
{
    test::InstalledSession state;
    StandardSettings();
    EXPECT_EQ(BeamLabel(), "$48$Ca (140 MeV/u)");
    EXPECT_EQ(BuildSettingsSummary(0, false), BeamLabel() + " + Be");

    // A target without thickness is no target: only the beam is named.
    CurrentBeamLine().TargetBlock()->SetThickness(0.0, kMgCm2);
    EXPECT_EQ(BuildSettingsSummary(0, false), BeamLabel());

    // The primary beam from an ion source: its energy per charge in kV (47.95 u x 140 MeV/u x 1000 / 20).
    state.state().options.option.Mechanism_Reaction = 8;
    EXPECT_EQ(BuildSettingsSummary(0, false), "Ion Source mode: U=3.4e+05 KV");
}

TEST(BuildSettingsSummary, ExtendedNamesStripperSettingAndConfiguration)
{
    test::InstalledSession state;
    StandardSettings();
    CurrentBeamLine().StripperBlock()->SetThickness(10.0, kMgCm2);   // carbon
    BuildLine("WDdSA");   // a disabled dipole is not listed
    EXPECT_EQ(BuildSettingsSummary(0, true),
              BeamLabel() + " + Be,C;  Settings on $42$Si;  Config: WDSA");

    // With charge states followed block by block the fragment is named with its charge states.
    state.state().options.option.Display_ChargeState = 1;
    const std::string text = BuildSettingsSummary(0, true);
    EXPECT_NE(text.find(";  Settings on " + Global().lineSetup.settingFragment->Name(12) + ";"), std::string::npos)
        << text;
}

TEST(BuildSettingsSummary, ConfigurationStopsBehindFaradayCupAndAfter26Letters)
{
    struct Row { const char* what; const char* line; const char* config; };
    const Row rows[] = {
        {"30 blocks", "WMDSNOHEGCKBLZFWMDSNOHEGCKBLZF", "WMDSNOHEGCKBLZFWMDSNOHEGCK..."},
        {"exactly 26 blocks", "WMDSNOHEGCKBLZFWMDSNOHEGCK", "WMDSNOHEGCKBLZFWMDSNOHEGCK"},
        {"cup ends the line", "WMDAMDS", "WMDA"},
        {"disabled cup does not", "WMDaMDS", "WMDMDS"},
        {"nothing behind the stripper", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::InstalledSession state;
        StandardSettings();
        BuildLine(row.line);
        const std::string text = BuildSettingsSummary(0, true);
        const std::string expected = BeamLabel() + " + Be;  Settings on $42$Si;  Config: " + row.config;
        EXPECT_EQ(text, expected);
    }
}

TEST(BuildSettingsSummary, AcceptanceAndWedges)
{
    test::InstalledSession state;
    StandardSettings();
    // Nothing limits the momentum spread of a line without slits and optics.
    EXPECT_EQ(BuildSettingsSummary(1, false), "dp/p=100.00% ");

    const std::vector<BLOCK*> blocks = BuildLine("WMWAW");
    static_cast<BLOCK_Wedge*>(blocks[2])->SetThickness(250.0, kMgCm2);
    static_cast<BLOCK_Wedge*>(blocks[4])->SetThickness(0.0, kMgCm2);
    static_cast<BLOCK_Wedge*>(blocks[6])->SetThickness(250.0, kMgCm2);   // behind the cup
    // A wedge without thickness is named as such, not as a bare "0" that reads as "no wedge".
    EXPECT_EQ(BuildSettingsSummary(1, false), "dp/p=100.00% ; Wedges: Be, Be (no thickness)");
}

TEST(BuildSettingsSummary, RigiditiesOfTheFirstFiveDipoles)
{
    test::InstalledSession state;
    StandardSettings();
    BuildLine("W");
    for (int i = 1; i <= 7; ++i)
        new SetDipole(1.25 * i);   // owned by the line
    const std::string text = BuildSettingsSummary(1, true);
    EXPECT_EQ(text, "dp/p=100.00% ; Wedges: Be (no thickness); Brho(Tm): 1.2500, 2.5000, 3.7500, 5.0000, 6.2500....");

    // Without the extended part no rigidity is listed.
    EXPECT_EQ(BuildSettingsSummary(1, false), "dp/p=100.00% ; Wedges: Be (no thickness)");
}

TEST(BuildSettingsSummary, LongLineIsCutAfterThreeHundredCharacters)
{
    test::InstalledSession state;
    StandardSettings();
    BuildLine(std::string(100, 'W').c_str());
    new SetDipole(2.0);
    const std::string text = BuildSettingsSummary(1, true);
    // "dp/p=100.00% ; Wedges: Be (no thickness)" (40 characters) and ", Be (no thickness)" (19) per
    // further wedge: the 15th wedge brings the text past 300 characters, where the walk ends; the dipole
    // behind the wedges is not reached.
    EXPECT_EQ(text.size(), 306u);
    EXPECT_EQ(Count(text, ", Be (no thickness)"), 14u);
    EXPECT_EQ(text.find("Brho"), std::string::npos);
}

TEST(BuildSettingsSummary, OtherModesReturnTheLastLine)
{
    test::InstalledSession state;
    StandardSettings();
    const std::string line0 = BuildSettingsSummary(0, false);
    CurrentBeamLine().TargetBlock()->SetThickness(0.0, kMgCm2);
    for (int mode : {2, -1, 7})
        EXPECT_EQ(BuildSettingsSummary(mode, true), line0);
}

TEST(BuildReactionSummary, ExcitationEnergyModels)
{
    s_excitation_coefficients byCharge;
    byCharge.mode = 1;
    byCharge.chargeThreshold = 50;
    s_excitation_coefficients byMass = byCharge;
    byMass.mode = 2;
    byMass.massThreshold = 120;
    byMass.triples[s_excitation_coefficients::kMeanByAbraded] = {1.5, 12.125, -0.05};

    struct Row { const char* what; int method; const s_excitation_coefficients* record; const char* text; };
    const Row rows[] = {
        {"geometric", 0, nullptr,
         "Excit.Energy Method:< 0 >;  g=0.95;  Sigma=9.6;  c1,2=(1.5,2.5)  Friction:\"On\"  cf1,2=(6.5,0.0)"},
        {"hole convolution", 1, nullptr, "Excit.Energy Method:< 1 >;    Hole Depth :  40.0 MeV"},
        {"parametrised, options", 2, nullptr, "Excit.Energy Method:< 2 >;  <E*>:13.3*dA MeV  Sigma:9.60"},
        {"parametrised by charge", 2, &byCharge,
         "Excit.Energy Method:< 2 >;  Zb=50;  L.Ex(0,3,0)  L.s(0,2,0)  H.Ex(0,13.3,0)  H.s(0,9.6,0)"
         "  D(13,13)"},
        {"parametrised by mass", 2, &byMass,
         "Excit.Energy Method:< 2 >;  Ab=120;  L.Ex(0,3,0)  L.s(0,2,0)  H.Ex(1.5,12.125,-0.05)  H.s(0,9.6,0)"
         "  D(13,13)"},
        {"exponential", 3, nullptr, "Excit.Energy Method:< 3 >;    Mean Temperature :  13.0 MeV"},
    };
    test::InstalledSession state;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string text = "previous";
        BuildReactionSummary(text, row.method, row.record, false);
        EXPECT_EQ(text, row.text);
    }

    // The options feed the texts: friction off hides its coefficients; the option coefficients of the
    // parametrised model are those of a null record.
    state.state().options.values.Excitation_Friction = 0;
    state.state().options.values.Excitation_EnergyCoef_CB1 = 11.0;
    std::string text;
    BuildReactionSummary(text, 0, nullptr, false);
    EXPECT_EQ(text, "Excit.Energy Method:< 0 >;  g=0.95;  Sigma=9.6;  c1,2=(1.5,2.5)  Friction:\"Off\"");
    BuildReactionSummary(text, 2, nullptr, false);
    EXPECT_EQ(text, "Excit.Energy Method:< 2 >;  <E*>:11.0*dA MeV  Sigma:9.60");
}

TEST(BuildReactionSummary, OtherMethodsLeaveTheTextUntouched)
{
    test::InstalledSession state;
    for (int method : {-1, 4, 5, 6, 8}) {
        SCOPED_TRACE(method);
        std::string text = "kept as it was";
        BuildReactionSummary(text, method, nullptr, true);
        EXPECT_EQ(text, "kept as it was");
    }
}

TEST(BuildReactionSummary, ExtendedAddsThermalisationAndUserMassTable)
{
    test::InstalledSession state;
    std::string text;
    BuildReactionSummary(text, 3, nullptr, true);
    EXPECT_EQ(text, "Excit.Energy Method:< 3 >;    Mean Temperature :  13.0 MeV"
                    "; No Intrinsic Thermalization");

    state.state().options.values.Excitation_Thermalization = 1;
    state.state().options.paths.massExcessFile = "masses/my_table.zmx";
    state.state().nuclear.mass = std::make_unique<s_mass>(0, 1, 2);   // the user table in use
    BuildReactionSummary(text, 1, nullptr, true);
    EXPECT_EQ(text, "Excit.Energy Method:< 1 >;    Hole Depth :  40.0 MeV"
                    "; Coef$Thermalization$=3.00e-22$MeV.s$"
                    ";  DB~1~=\"$my_table$\"");

    // The database table or a formula: no file to name.
    for (auto [source, table] : {std::pair{0, 0}, std::pair{1, 1}}) {
        state.state().nuclear.mass = std::make_unique<s_mass>(source, table, 2);
        BuildReactionSummary(text, 1, nullptr, true);
        EXPECT_EQ(text.find("DB~1~"), std::string::npos);
    }
}

TEST(BuildReactionSummary, FusionEvaporationModel)
{
    test::InstalledSession state;
    ProgramOptionValues& values = state.state().options.values;
    std::string text;
    BuildReactionSummary(text, 7, nullptr, false);
    EXPECT_EQ(text, "NP=32; SE:\"DB0+Cal2\" Density:\"auto\" GeomCor:\"On\" Tunlg:\"auto\""
                    " $Fis$Bar=#1  Bar$Fac$=1.00  Modes=$1n,1p,a,Fis,Brkup$");

    // Manual mode: the user's barrier and level density; tunnelling brings the radius shift.
    values.Evaporation_Mode_manual = 1;
    values.Evaporation_State_density_mode = 1;
    values.Evaporation_GeomAA_Correction = 0;
    values.EvaporationChannelSwitches[10] = 1;
    state.state().options.option.FissionBarrier_Mode = 4;
    state.state().options.option.FissionBarrier_Factor = 0.875;
    state.state().nuclear.mass = std::make_unique<s_mass>(1, 0, 1);   // masses from formula 1
    BuildReactionSummary(text, 7, nullptr, true);
    EXPECT_EQ(text, "NP=32; SE:\"Calc1\" Density:\"B\" GeomCor:\"Off\" Tunlg:\"On\"  dR=5.7fm"
                    " $Fis$Bar=#4  Bar$Fac$=0.88  Modes=$1n,1p,a,Fis,Brkup,Gamma$");

    values.Evaporation_Tunnelling = 0;
    BuildReactionSummary(text, 7, nullptr, false);
    EXPECT_NE(text.find(" Tunlg:\"Off\" $Fis$"), std::string::npos) << text;
}

TEST(BuildFusionSummary, ExcitationWindowCrossSectionAndBarrier)
{
    test::InstalledSession state;
    Global().lineSetup.projectile->SetEnergy(5.0);   // 48Ca on 0.5 mg/cm2 of lead
    CurrentBeamLine().TargetBlock()->Material().SetIngredientName(0, "208Pb", true);
    CurrentBeamLine().TargetBlock()->SetThickness(0.5, kMgCm2);
    state.state().options.option.Mechanism_Reaction = 1;
    const std::string radius = StringPrintf("%.2f", ReactionNew(FusionSettingsFrom(CurrentOptions(),
            CurrentNuclearData()), CurrentReactionPartners(), 0).Rbar);

    std::string text;
    BuildFusionSummary(text, 20.0, 30.25, 12.5);
    EXPECT_EQ(text, "Excit.Energy: 20.0-30.2 MeV;  Fus.CS: 12.5 mb; Fus.Barrier: " + radius
                        + " fm;  h_omega = 3.0 MeV");

    // Negative values: the excitation energies at the two ends of the target (the entrance one is the
    // higher) and the cross sections averaged over it.
    state.state().options.option.Fusion_BarrierShape = 0;   // sharp cut-off: no barrier curvature
    BuildFusionSummary(text, -1.0, -1.0, -1.0);
    const FusionDepthTable& depths = CurrentFusionDepths();
    ASSERT_GT(depths.records[0][kDepthEstar], depths.records[2][kDepthEstar]);
    EXPECT_EQ(text, StringPrintf("Excit.Energy: %.1f-%.1f MeV;  Fus.CS: %.1f mb; Fus.Barrier: %s fm"
                                 "  FusFis.CS : 0.0 mb",
                                 depths.records[2][kDepthEstar], depths.records[0][kDepthEstar],
                                 CompoundAverageOverTarget(depths, 0), radius.c_str()));
    EXPECT_GT(CompoundAverageOverTarget(depths, 0), 0.0);
}

TEST(StripDollarSigns, RemovesOnlyTheRaisedTextMarks)
{
    EXPECT_EQ(StripDollarSigns("$48$Ca (140 MeV/u) + Be"), "48Ca (140 MeV/u) + Be");
    EXPECT_EQ(StripDollarSigns("Coef$Thermalization$=3e-22 DB~1~"), "CoefThermalization=3e-22 DB~1~");
    EXPECT_EQ(StripDollarSigns("$$"), "");
    EXPECT_EQ(StripDollarSigns(""), "");
}
