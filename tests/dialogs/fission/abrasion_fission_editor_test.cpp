// The abrasion-fission editor without its window: the bounds OK and Calculate refuse, what Cancel puts
// back, the primary region and the regions in use, the hints taken over, the state of the estimate, the
// previous settings and the settings read from a document, and the open flag.
#include "dialogs/fission/AbrasionFissionEditor.h"

#include "nucdata/Celement.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/nuclear_data_in_force.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstdlib>
#include <memory>
#include <string>

using namespace zefo;

namespace {

// A view lists only the controls a handler writes, and each property in it is optional. A missing
// control and a control without text both give "<unset>", so a failed comparison prints something
// readable instead of reading an empty optional.
std::string text(const AbrasionFissionView& view, int id)
{
    const auto found = view.controls.find(id);
    return found != view.controls.end() && found->second.text ? *found->second.text : "<unset>";
}
// An empty result means that the view says nothing about this property. Comparing with false
// therefore demands an explicit false, not just an untouched control; the next two helpers work
// the same way.
std::optional<bool> enabled(const AbrasionFissionView& view, int id)
{
    const auto found = view.controls.find(id);
    return found != view.controls.end() ? found->second.enabled : std::nullopt;
}
std::optional<bool> shown(const AbrasionFissionView& view, int id)
{
    const auto found = view.controls.find(id);
    return found != view.controls.end() ? found->second.shown : std::nullopt;
}
std::optional<bool> checked(const AbrasionFissionView& view, int id)
{
    const auto found = view.controls.find(id);
    return found != view.controls.end() ? found->second.checked : std::nullopt;
}

// An estimate as the region calculation leaves it: four hints with their distributions.
void fakeEstimate(AF_FissileRegion& region)
{
    // One spectrum of 14 bins of 50 MeV, with no contents filled in, serves the four hints.
    distribution2 excitation(0.0, 700.0, 14);
    // The arguments are Z, N, cross section in mb, excitation energy and its width in MeV. Indices
    // 0 to 2 are the low, middle and high regions and 3 is electromagnetic fission. The cross
    // sections 300, 1000 and 800 sum to 2100, or 2200 with the electromagnetic 100; later tests
    // rely on these sums.
    region.SetCalculated(0, AF_FissileNucleus(88, 138, 300.0, 25.0, 4.0), &excitation);
    region.SetCalculated(1, AF_FissileNucleus(86, 134, 1000.0, 100.0, 5.0), &excitation);
    region.SetCalculated(2, AF_FissileNucleus(84, 130, 800.0, 250.0, 6.0), &excitation);
    region.SetCalculated(3, AF_FissileNucleus(92, 146, 100.0, 15.0, 3.0), &excitation);
}

// Holds what the editor works on, so that tests can change it before opening and inspect it
// afterwards. The order of the members matters: the partners are read from the session above them,
// the region is built from the partners, and the editor comes later so that it is destroyed before
// the objects it uses.
struct AbrasionFissionEditorTest : ::testing::Test {
    ScopedSession state;   // the beam and target the region is made for
    Options options;
    ReactionPartners partners = CurrentReactionPartners();
    AF_FissileRegion region{partners};
    bool open = false;
    // Counts the runs of the estimate, which shows whether a refused Calculate stopped before it.
    int estimates = 0;
    std::function<void(AF_FissileRegion&)> estimate = fakeEstimate;   // what Calculate leaves
    std::unique_ptr<AbrasionFissionEditor> editor;

    AbrasionFissionEditorTest()
    {
        // Mechanisms 4, 5 and 6 make the low, middle or high region the primary one.
        // AbrasionFission_HML is a bit mask of the regions in use: 1 low, 2 middle, 4 high, so 7
        // is all three.
        options.option.Mechanism_Reaction = 4;
        options.option.AbrasionFission_HML = 7;
    }
    // Opens a new editor on the current options and region and destroys the one before it. A
    // reference from an earlier call must not be used after the next one.
    AbrasionFissionEditor& opened()
    {
        editor = std::make_unique<AbrasionFissionEditor>(options, region, open, partners, "238U (1000 MeV/u)  +  Be",
                                                         [this](AF_FissileRegion& r) {
                                                             // The member is looked up when Calculate runs, not
                                                             // when the editor is made, so a test can exchange
                                                             // the estimate at any time before that.
                                                             ++estimates;
                                                             estimate(r);
                                                         });
        setup = editor->SetupWindow();
        return *editor;
    }
    // What SetupWindow returned at the last opening, for the tests that check the first display.
    AbrasionFissionView setup;
};

} // namespace

// Gives the options values that differ from the fixture's and checks that each reaches its control
// before anything was typed or calculated.
TEST_F(AbrasionFissionEditorTest, SetupShowsTheOptionsAndTheRegionAndRaisesTheOpenFlag)
{
    options.option.Mechanism_Reaction = 6;
    // 5 is 1 + 4: low and high are in use and middle is not, which is why the middle box is
    // unchecked and its cross-section cell hidden below.
    options.option.AbrasionFission_HML = 5;
    // 42.25 is exact in binary, so it is a true tie for one decimal. The 123.45 used below is
    // stored slightly above its decimal value and goes up to "123.5".
    options.option.AbrasionFission_Eboundary1 = 42.25;
    options.option.AbrasionFission_Zb_coef = 0.75;
    options.option.AbrasionFission_Velocity = 0;
    // The order is cross section, excitation energy, width.
    region.Region(1)->SetValues(0.05, 123.45, 5.0);
    AbrasionFissionEditor& e = opened();
    EXPECT_TRUE(open);
    EXPECT_TRUE(e.ready());
    EXPECT_FALSE(e.estimateValid());
    EXPECT_EQ(text(setup, afcell::kReaction), "238U (1000 MeV/u)  +  Be");
    EXPECT_EQ(checked(setup, afcell::kPrimaryLow + 2), true);
    EXPECT_EQ(checked(setup, afcell::kPrimaryLow), false);
    EXPECT_EQ(checked(setup, afcell::kTransmissionLow + 1), false);
    EXPECT_EQ(enabled(setup, afcell::kTransmissionLow + 2), false);   // the primary region always takes part
    EXPECT_EQ(text(setup, afcell::kBoundary1), "42.2");               // "%.1f" of 42.25 rounds to even
    EXPECT_EQ(text(setup, afcell::kBoundary1Copy), "42.2");
    EXPECT_EQ(text(setup, afcell::kBoundary2), "180");
    EXPECT_EQ(text(setup, afcell::kZbCoefficient), "0.75");
    EXPECT_EQ(checked(setup, afcell::kVelocity), false);
    EXPECT_EQ(text(setup, afcell::kExcitationLow + 1), "123.5");
    EXPECT_EQ(text(setup, afcell::kCrossSectionLow + 1), "5e-2");
    EXPECT_EQ(text(setup, afcell::kNucleusLow + 1), region.GetRegion(1)->Name(0));
    // The cell is hidden but its text was still written, so it is ready when the region is taken
    // into use.
    EXPECT_EQ(shown(setup, afcell::kCrossSectionLow + 1), false);
    EXPECT_EQ(enabled(setup, afcell::kRestorePrevious), false);   // nothing kept as previous yet
    EXPECT_EQ(text(setup, afcell::kStatus), "no calculations were found");
    EXPECT_EQ(enabled(setup, afcell::kCalculate), true);
    EXPECT_EQ(enabled(setup, afcell::kPlot), false);
    EXPECT_EQ(enabled(setup, afcell::kUseAllHints), false);
    EXPECT_EQ(text(setup, afcell::kHintNameLow), " ");
    EXPECT_EQ(shown(setup, afcell::kHintSumFrame), false);

    // However the editor ends, the flag comes down.
    editor.reset();
    EXPECT_FALSE(open);
}

TEST_F(AbrasionFissionEditorTest, CrossSectionsAboveATenthOfAMillibarnOrZeroAreWrittenPlain)
{
    // The tenth itself still takes the exponent form; plain writing starts above it and keeps at
    // most one decimal for 1234.56. Zero is the exception below the limit.
    const struct {
        double crossSection_mb;
        const char* shown;
    } rows[] = {
        {0.05, "5e-2"}, {0.1, "1e-1"}, {0.2, "0.2"}, {0.0, "0"}, {1234.56, "1234.6"}, {1e-5, "1e-5"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(AbrasionFissionEditor::CrossSectionText(row.crossSection_mb), row.shown) << row.crossSection_mb;
}

// A boundary or Zb coefficient refused names its cell, the text typed there and the range; the Middle-High
// boundary's lower bound is the Low-Middle one.
TEST_F(AbrasionFissionEditorTest, OkAndCalculateRefuseBoundsOutsideTheirRanges)
{
    // The limits themselves are accepted, 15 and 150 as well as 0.1 and 0.9, and the two
    // boundaries may be equal. The rows just outside are refused.
    const struct {
        const char* E1;
        const char* E2;
        const char* Zb;
        const char* refusal;   // null: accepted
        int cell = 0;          // the cell refused
    } rows[] = {
        {"15", "180", "0.8", nullptr},
        {"150", "180", "0.8", nullptr},
        {"14.9", "180", "0.8",
         "E_boundary Low-Middle (MeV) \"14.9\" is not accepted: type a finite number from 15 to 150.",
         afcell::kBoundary1},
        {"150.1", "180", "0.8",
         "E_boundary Low-Middle (MeV) \"150.1\" is not accepted: type a finite number from 15 to 150.",
         afcell::kBoundary1},
        {"", "180", "0.8", "E_boundary Low-Middle (MeV) is empty: type a finite number from 15 to 150.",
         afcell::kBoundary1},
        {"60", "60", "0.8", nullptr},
        {"60", "59.9", "0.8",
         "E_boundary Middle-High (MeV) \"59.9\" is not accepted: type a finite number >= 60 "
         "(E_boundary Low-Middle).",
         afcell::kBoundary2},
        {"40", "180", "0.1", nullptr},
        {"40", "180", "0.9", nullptr},
        {"40", "180", "0.09",
         "Coefficient for Zb \"0.09\" is not accepted: type a finite number from 0.1 to 0.9.",
         afcell::kZbCoefficient},
        {"40", "180", "0.91",
         "Coefficient for Zb \"0.91\" is not accepted: type a finite number from 0.1 to 0.9.",
         afcell::kZbCoefficient},
        {"200", "100", "0.01",   // the first failure is shown
         "E_boundary Low-Middle (MeV) \"200\" is not accepted: type a finite number from 15 to 150.",
         afcell::kBoundary1},
        {"40", "1e4", "0.8", nullptr},   // no upper bound for the second boundary
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.E1) + " " + row.E2 + " " + row.Zb);
        // OK and Calculate must apply the same check, so each row goes through both, with a fresh
        // editor and a fresh count.
        for (const bool ok : {false, true}) {
            estimates = 0;
            AbrasionFissionEditor& e = opened();
            // An empty text is stored as 0, which is also what atof gives for it in the comparison
            // below.
            e.EvBoundaryChange(row.E1, row.E2);
            e.EvZbCoefficientChange(row.Zb);
            // The arguments of CmOk are the "make default" box and the velocity box.
            const AbrasionFissionView view = ok ? e.CmOk(false, true) : e.CmCalculate();
            if (row.refusal) {
                ASSERT_TRUE(view.message);
                EXPECT_EQ(view.message->text, row.refusal);
                EXPECT_EQ(view.message->caption, "Check cells!");
                EXPECT_EQ(view.message->cell, row.cell);
                EXPECT_FALSE(view.close);
                // The check comes before the estimate, so a refused value costs no calculation.
                EXPECT_EQ(estimates, 0);
                EXPECT_TRUE(open);
                // The typed values stay stored, as typed; Cancel puts back the kept ones.
                EXPECT_DOUBLE_EQ(options.option.AbrasionFission_Eboundary1, std::atof(row.E1));
                EXPECT_DOUBLE_EQ(options.option.AbrasionFission_Zb_coef, std::atof(row.Zb));
                e.CmCancel();
                EXPECT_DOUBLE_EQ(options.option.AbrasionFission_Eboundary1, 40.0);
                EXPECT_DOUBLE_EQ(options.option.AbrasionFission_Zb_coef, 0.8);
            } else {
                EXPECT_FALSE(view.message);
                // Calculate leaves the editor open, so its view carries no closing code at all.
                EXPECT_EQ(view.close, ok ? std::optional<int>(IDOK) : std::nullopt);
                EXPECT_EQ(estimates, ok ? 0 : 1);
                // After OK the typed values remain in the options and Cancel can no longer undo
                // them, so the record is replaced. After Calculate the editor is still open and
                // Cancel restores it.
                if (ok)
                    options = Options{};   // the next row starts from the defaults again
                else
                    e.CmCancel();
                // Replacing the options also removed the mechanism set by the fixture; it is
                // needed again for the next pass.
                options.option.Mechanism_Reaction = 4;
            }
        }
    }
    // A boundary that came from elsewhere after the cells were written (a settings file read) is named in
    // all its digits, and one the dialog opened with as the cell shows it.
    AbrasionFissionEditor& e = opened();
    // Written past the handlers, so no cell text belongs to it. With one decimal it would read as
    // 150.0, which looks allowed, hence the full digits in the message.
    options.option.AbrasionFission_Eboundary1 = 150.04;
    ASSERT_TRUE(e.CmCalculate().message);
    EXPECT_EQ(e.CheckBoundaries()->text,
              "E_boundary Low-Middle (MeV) \"150.04\" is not accepted: type a finite number from 15 to 150.");
    e.CmCancel();
    // Below the first boundary, which Cancel has just put back to 40. The editor opened next
    // writes this value to its cell as "30", and the message quotes that text.
    options.option.AbrasionFission_Eboundary2 = 30.0;
    AbrasionFissionEditor& reopened = opened();
    EXPECT_EQ(reopened.CheckBoundaries()->text,
              "E_boundary Middle-High (MeV) \"30\" is not accepted: type a finite number >= 40 "
              "(E_boundary Low-Middle).");
    EXPECT_EQ(reopened.CheckBoundaries()->cell, afcell::kBoundary2);
}

TEST_F(AbrasionFissionEditorTest, CancelPutsBackTheOptionRecordAndTheRegion)
{
    // Bit 4 stands for the low region's mechanism. None of the changes below may touch this mask,
    // since only OK writes the regions into it.
    options.MechanismMask = 1u << 4;
    // A copy, because the region's own nucleus is changed below.
    const AF_FissileNucleus before = *region.GetRegion(0);
    AbrasionFissionEditor& e = opened();
    e.EvBoundaryChange("70", "300");
    e.EvZbCoefficientChange("0.5");
    // The arrays run low, middle, high; the third entry selects mechanism 6.
    e.EvPrimaryRegion({false, false, true});
    e.EvTransmissionRegions({false, true, true});
    // The first array holds the excitation energies, the second the cross sections.
    e.EvRegionCellChange({"31", "100", "250"}, {"12.5", "1000", "800"});
    e.CmCalculate();
    // -1 takes over the hints of all the regions, while 0 takes the low one alone.
    e.UseHints(-1);
    // These assertions make sure that there is something to undo; otherwise the checks after
    // Cancel could pass without proving anything.
    ASSERT_EQ(options.option.Mechanism_Reaction, 6);
    ASSERT_EQ(options.option.AbrasionFission_HML, 6);
    ASSERT_DOUBLE_EQ(options.option.AbrasionFission_Eboundary2, 300.0);
    ASSERT_DOUBLE_EQ(region.GetRegion(0)->GetCrossSection(), 400.0);   // the low and EM hints
    ASSERT_TRUE(region.GetCalculated(0));

    const AbrasionFissionView view = e.CmCancel();
    EXPECT_EQ(view.close, IDCANCEL);
    EXPECT_FALSE(open);
    EXPECT_EQ(options.option.Mechanism_Reaction, 4);
    EXPECT_EQ(options.option.AbrasionFission_HML, 7);
    EXPECT_DOUBLE_EQ(options.option.AbrasionFission_Eboundary1, 40.0);
    EXPECT_DOUBLE_EQ(options.option.AbrasionFission_Eboundary2, 180.0);
    EXPECT_DOUBLE_EQ(options.option.AbrasionFission_Zb_coef, 0.8);
    // HasZA takes the mass number first, although the constructor of the nucleus takes Z and N.
    EXPECT_TRUE(region.GetRegion(0)->HasZA(before.GetA(), before.GetZ()));
    EXPECT_DOUBLE_EQ(region.GetRegion(0)->GetCrossSection(), before.GetCrossSection());
    EXPECT_DOUBLE_EQ(region.GetRegion(0)->GetExcitationEnergy(), before.GetExcitationEnergy());
    // The flag saying that the region still holds default values is restored along with the
    // numbers.
    EXPECT_TRUE(region.GetRegion(0)->IsDefault());
    EXPECT_FALSE(region.GetCalculated(0));   // the estimate made meanwhile is gone with the copy
    EXPECT_EQ(options.MechanismMask, 1u << 4);
}

TEST_F(AbrasionFissionEditorTest, PrimaryRegionTakesPartAndTheRegionsInUseFollowTheBoxes)
{
    region.Region(0)->SetValues(300.0, 25.0, 5.0);
    region.Region(1)->SetValues(1000.0, 100.0, 5.0);
    region.Region(2)->SetValues(800.0, 250.0, 5.0);
    // 3 is low and middle, so the sum is 300 + 1000 = 1300 and the high region's 800 is left out.
    options.option.AbrasionFission_HML = 3;
    AbrasionFissionEditor& e = opened();
    EXPECT_EQ(text(setup, afcell::kSum), "1300");

    // The primary region's box is checked and locked, and the other two can be changed.
    AbrasionFissionView view = e.EvPrimaryRegion({false, true, false});
    EXPECT_EQ(options.option.Mechanism_Reaction, 5);
    EXPECT_EQ(checked(view, afcell::kTransmissionLow + 1), true);
    EXPECT_EQ(enabled(view, afcell::kTransmissionLow + 1), false);
    EXPECT_EQ(enabled(view, afcell::kTransmissionLow), true);
    EXPECT_EQ(enabled(view, afcell::kTransmissionLow + 2), true);

    // Middle and high give 2 + 4 = 6. The low region's value is kept, but its cells are hidden or
    // disabled.
    view = e.EvTransmissionRegions({false, true, true});
    EXPECT_EQ(options.option.AbrasionFission_HML, 6);
    EXPECT_EQ(shown(view, afcell::kCrossSectionLow), false);
    EXPECT_EQ(enabled(view, afcell::kNucleusLow), false);
    EXPECT_EQ(enabled(view, afcell::kExcitationLow), false);
    EXPECT_EQ(shown(view, afcell::kCrossSectionLow + 2), true);
    EXPECT_EQ(text(view, afcell::kSum), "1800");   // middle and high

    // A typed cross section is stored at once and summed when its region is in use.
    view = e.EvRegionCellChange({"25", "100", "abc"}, {"300", "1000", "12.5"});
    EXPECT_DOUBLE_EQ(region.GetRegion(2)->GetCrossSection(), 12.5);
    EXPECT_DOUBLE_EQ(region.GetRegion(2)->GetExcitationEnergy(), 0.0);   // not a number reads as 0
    EXPECT_DOUBLE_EQ(region.GetRegion(2)->GetRegionValue(), 5.0);        // the width is kept
    // 1000 + 12.5: the 300 typed for the low region is stored but not summed, because the region
    // is not in use.
    EXPECT_EQ(text(view, afcell::kSum), "1012.5");
    // Nothing was calculated in this test, and typing cells does not create an estimate.
    EXPECT_FALSE(e.estimateValid());
}

TEST_F(AbrasionFissionEditorTest, OkSelectsTheRegionsInUseAsMechanismsAndKeepsThemAsPrevious)
{
    // Bit 0 lies outside the fission regions and must survive OK. Bit 5 is the middle region,
    // which is switched off below and so must disappear.
    options.MechanismMask = (1u << 0) | (1u << 5);
    options.OptionGroupMask = 0;
    AbrasionFissionEditor& e = opened();
    e.EvPrimaryRegion({true, false, false});
    e.EvTransmissionRegions({true, false, true});
    region.Region(2)->SetValues(321.0, 200.0, 5.0);
    // Needed for the last check: it shows that a default flag was set before OK cleared it.
    ASSERT_TRUE(region.GetRegion(0)->IsDefault());

    const AbrasionFissionView view = e.CmOk(true, false);
    EXPECT_EQ(view.close, IDOK);
    EXPECT_EQ(view.commands, AbrasionFissionEditor::SettingsChangedCommands());
    EXPECT_EQ(view.commands, (std::vector<int>{19057, 26203, 26208}));
    EXPECT_EQ(checked(view, afcell::kMakeDefault), false);
    // The mask started at 0, so the "make default" argument alone set this bit.
    EXPECT_EQ(options.OptionGroupMask, 1u << AbrasionFissionEditor::kOptionGroup);
    EXPECT_EQ(options.option.AbrasionFission_HML, 5);
    // Region k has bit 4 + k. Mask 5 is low and high, so bits 4 and 6 are set, bit 5 is cleared
    // and bit 0 stays.
    EXPECT_EQ(options.MechanismMask, (1u << 0) | (1u << 4) | (1u << 6));
    EXPECT_EQ(options.option.AbrasionFission_Velocity, 0);
    EXPECT_FALSE(open);
    // The settings are the previous ones now, their defaults flags cleared.
    EXPECT_EQ(region.GetRegionMask(), 5);
    // The primary region is kept counting from 0, so mechanism 4 is stored as 0.
    EXPECT_EQ(region.GetSubMechanism(), 0);
    ASSERT_TRUE(region.GetSaved(2));
    EXPECT_DOUBLE_EQ(region.GetSaved(2)->GetCrossSection(), 321.0);
    EXPECT_FALSE(region.AnyDefault());
}

// The sum of both cross sections goes into the low region, with the mean energy weighted by them,
// and the nucleus comes from the larger contribution.
TEST_F(AbrasionFissionEditorTest, LowHintCombinesTheLowAndElectromagneticHints)
{
    // First row: the mean is (300 x 25 + 100 x 15) / 400 = 22.5 MeV. The variance adds the
    // weighted squared widths, (300 x 16 + 100 x 9) / 400 = 14.25, to the spread between the two
    // means, 0.75 x 0.25 x 10 x 10 = 18.75, which gives 33.
    const struct {
        const char* what;
        double low_mb, lowE, em_mb, emE;
        const char* crossSection;   // of the low cell afterwards
        const char* excitation;
        int Z;                      // of the low fissile nucleus afterwards; 0: unchanged
        double variance;            // of the excitation of both populations (widths 4 and 3 MeV), MeV^2
    } rows[] = {
        {"abrasion larger", 300.0, 25.0, 100.0, 15.0, "400", "22.5", 88, 33.0},
        {"electromagnetic larger", 100.0, 25.0, 300.0, 15.0, "400", "17.5", 92, 29.5},
        {"a tie takes the abrasion hint", 200.0, 20.0, 200.0, 10.0, "400", "15", 88, 37.5},
        {"both below 1e-10 mb together: nothing fissions there", 4e-11, 25.0, 5e-11, 15.0, nullptr, nullptr, 0,
         0.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        AF_FissileRegion fresh(partners);
        // Starts each row from default values. Cancel alone would not do, since the hints set
        // below are already there when the editor opens and would be restored with the region.
        region.Assign(fresh);
        const AF_FissileNucleus before = *region.GetRegion(0);
        region.SetCalculated(0, AF_FissileNucleus(88, 138, row.low_mb, row.lowE, 4.0), nullptr);
        region.SetCalculated(3, AF_FissileNucleus(92, 146, row.em_mb, row.emE, 3.0), nullptr);
        AbrasionFissionEditor& e = opened();
        EXPECT_EQ(enabled(setup, afcell::kUseHintLow), true);
        // Hints found in the region at opening can be used, but the editor cannot tell whether
        // they still match the settings.
        EXPECT_EQ(text(setup, afcell::kStatus), "probably settings have been changed");
        const AbrasionFissionView view = e.UseHints(0);
        const AF_FissileNucleus& low = *region.GetRegion(0);
        if (!row.crossSection) {   // the region keeps its nucleus and energy, without a cross section
            EXPECT_EQ(text(view, afcell::kCrossSectionLow), "0");
            EXPECT_DOUBLE_EQ(low.GetCrossSection(), 0.0);
            EXPECT_TRUE(low.HasZA(before.GetA(), before.GetZ()));
            EXPECT_DOUBLE_EQ(low.GetExcitationEnergy(), before.GetExcitationEnergy());
            e.CmCancel();
            // Here the two hints sum to 9e-11 mb, below the limit, so there is no mean or width to
            // check.
            continue;
        }
        EXPECT_EQ(text(view, afcell::kCrossSectionLow), row.crossSection);
        EXPECT_EQ(text(view, afcell::kExcitationLow), row.excitation);
        EXPECT_EQ(low.GetZ(), row.Z);
        EXPECT_EQ(text(view, afcell::kNucleusLow), low.Name(0));
        // The region stores the width, that is the square root of the variance.
        EXPECT_DOUBLE_EQ(low.GetRegionValue(), std::sqrt(row.variance));
        e.CmCancel();
    }
}

TEST_F(AbrasionFissionEditorTest, CalculateShowsTheHintsUntilASettingItRestsOnChanges)
{
    AbrasionFissionEditor& e = opened();
    AbrasionFissionView view = e.CmCalculate();
    EXPECT_EQ(estimates, 1);
    EXPECT_TRUE(e.estimateValid());
    EXPECT_TRUE(view.repaint);
    EXPECT_EQ(shown(view, afcell::kStatus), false);
    // Calculate is switched off while the estimate is valid, and a change of settings that
    // invalidates it switches it on again.
    EXPECT_EQ(enabled(view, afcell::kCalculate), false);
    EXPECT_EQ(enabled(view, afcell::kPlot), true);
    EXPECT_EQ(enabled(view, afcell::kUseAllHints), true);
    EXPECT_EQ(text(view, afcell::kHintCrossSectionLow + 1), "1000");
    EXPECT_EQ(text(view, afcell::kHintExcitationLow + 2), "250");
    EXPECT_EQ(text(view, afcell::kHintNameLow + 3), region.GetCalculated(3)->Name(0));
    // The three abrasion regions, 300 + 1000 + 800; the next cell adds the electromagnetic 100.
    EXPECT_EQ(text(view, afcell::kHintSum), "2100");
    EXPECT_EQ(text(view, afcell::kHintSumWithEM), "2200");
    EXPECT_EQ(shown(view, afcell::kHintSumLabel), true);

    // The fission properties, evaporation and excitation dialogs: only their OK counts.
    EXPECT_TRUE(e.CmEvaporationSettings(false).controls.empty());
    EXPECT_TRUE(e.estimateValid());
    // True means that the dialog was left with OK. The hints become outdated, but they are not
    // deleted, which is why the status differs from the one for no calculation.
    view = e.CmFissionProperties(true);
    EXPECT_FALSE(e.estimateValid());
    EXPECT_EQ(view.commands, AbrasionFissionEditor::SettingsChangedCommands());
    EXPECT_EQ(text(view, afcell::kStatus), "probably settings have been changed");
    EXPECT_EQ(enabled(view, afcell::kPlot), false);

    // Calculates again so that the next change starts from a valid estimate; otherwise its check
    // could not fail.
    e.CmCalculate();
    view = e.EvBoundaryChange("55", "170");
    EXPECT_FALSE(e.estimateValid());
    EXPECT_EQ(text(view, afcell::kBoundary1Copy), "55");
    // Changing a boundary sends no command to the rest of the program, whereas the Zb coefficient
    // below does.
    EXPECT_TRUE(view.commands.empty());

    e.CmCalculate();
    view = e.EvZbCoefficientChange("0.6");
    EXPECT_FALSE(e.estimateValid());
    EXPECT_EQ(view.commands, AbrasionFissionEditor::SettingsChangedCommands());

    // Typing into the region cells does not touch the estimate.
    e.CmCalculate();
    e.EvRegionCellChange({"1", "2", "3"}, {"4", "5", "6"});
    EXPECT_TRUE(e.estimateValid());
}

TEST_F(AbrasionFissionEditorTest, CalculateUseAllPlotTakesEveryHintAndAsksForThePlot)
{
    AbrasionFissionEditor& e = opened();
    const AbrasionFissionView view = e.CmCalculateUseAllPlot(false);
    // The view only asks for the plot; drawing it is left to the window.
    EXPECT_TRUE(view.plot);
    EXPECT_EQ(estimates, 1);
    // The low region receives 300 + 100 mb, its own hint and the electromagnetic one together.
    EXPECT_DOUBLE_EQ(region.GetRegion(0)->GetCrossSection(), 400.0);
    EXPECT_DOUBLE_EQ(region.GetRegion(1)->GetCrossSection(), 1000.0);
    EXPECT_DOUBLE_EQ(region.GetRegion(2)->GetExcitationEnergy(), 250.0);
    EXPECT_EQ(text(view, afcell::kCrossSectionLow + 2), "800");
    EXPECT_EQ(view.commands, AbrasionFissionEditor::SettingsChangedCommands());
    EXPECT_FALSE(view.close);

    // Above the limit of 0.9, so the chain stops at the check: no second estimate and no plot.
    e.EvZbCoefficientChange("0.95");
    const AbrasionFissionView refused = e.CmCalculateUseAllPlot(false);
    EXPECT_FALSE(refused.plot);
    EXPECT_EQ(estimates, 1);
}

TEST_F(AbrasionFissionEditorTest, RestoringPreviousSettingsDropsTheEstimate)
{
    // Values for the previous settings. They differ from the current ones set further down, so a
    // restored value cannot be mistaken for a kept one.
    region.Region(1)->SetValues(555.0, 120.0, 5.0);
    options.option.AbrasionFission_HML = 6;
    options.option.Mechanism_Reaction = 5;
    // Keeps the option record together with the region, so a restore brings back the mask and the
    // mechanism as well.
    region.KeepAsPrevious(&options.option);   // an earlier OK
    options.option.AbrasionFission_HML = 1;
    options.option.Mechanism_Reaction = 4;
    region.Region(1)->SetValues(1.0, 1.0, 5.0);

    AbrasionFissionEditor& e = opened();
    EXPECT_EQ(enabled(setup, afcell::kRestorePrevious), true);
    e.CmCalculate();
    ASSERT_TRUE(e.estimateValid());

    // "Quit" in the restore dialog changes nothing.
    EXPECT_TRUE(e.CmRestorePrevious(false).controls.empty());
    EXPECT_EQ(options.option.AbrasionFission_HML, 1);
    EXPECT_TRUE(e.estimateValid());

    const AbrasionFissionView view = e.CmRestorePrevious(true);
    EXPECT_FALSE(e.estimateValid());
    // The estimate is removed, not just outdated, so the status is "no calculations were found"
    // and the hints can no longer be used.
    EXPECT_FALSE(region.GetCalculated(0));
    EXPECT_EQ(options.option.AbrasionFission_HML, 6);
    EXPECT_EQ(options.option.Mechanism_Reaction, 5);
    EXPECT_EQ(checked(view, afcell::kPrimaryLow + 1), true);
    // The restored mask 6 is 2 + 4, so the low box goes off and the high one on.
    EXPECT_EQ(checked(view, afcell::kTransmissionLow), false);
    EXPECT_EQ(checked(view, afcell::kTransmissionLow + 2), true);
    EXPECT_EQ(text(view, afcell::kCrossSectionLow + 1), "555");
    EXPECT_EQ(text(view, afcell::kStatus), "no calculations were found");
    EXPECT_EQ(shown(view, afcell::kStatus), true);
    EXPECT_EQ(enabled(view, afcell::kCalculate), true);
    EXPECT_EQ(enabled(view, afcell::kPlot), false);
    EXPECT_EQ(enabled(view, afcell::kUseHintLow), false);
}

TEST_F(AbrasionFissionEditorTest, SettingsReadFromADocumentAreShownAndAFailedReadChangesNothing)
{
    AbrasionFissionEditor& e = opened();
    const double boundary = options.option.AbrasionFission_Eboundary1;

    EXPECT_TRUE(e.CmLoadFromFile(std::nullopt).controls.empty());   // the file dialog cancelled
    const AbrasionFissionView failed =
        e.CmLoadFromFile(Result<int>::failure(-1, "Cannot open the file \"gone.zpp\"."));
    ASSERT_TRUE(failed.message);
    EXPECT_EQ(failed.message->text, "Cannot open the file \"gone.zpp\".");
    // Only the message is delivered and no cell is rewritten, so the window keeps showing what it
    // had.
    EXPECT_TRUE(failed.controls.empty());
    EXPECT_DOUBLE_EQ(options.option.AbrasionFission_Eboundary1, boundary);

    // What the reader stored in the options and the region.
    options.option.AbrasionFission_HML = 3;
    options.option.AbrasionFission_Velocity = 0;
    options.option.AbrasionFission_Eboundary1 = 60.0;
    region.Region(2)->SetValues(77.0, 300.0, 5.0);
    // The values are already in the options and the region by this call, which only brings the
    // controls up to date.
    const AbrasionFissionView read = e.CmLoadFromFile(Result<int>::success(1));
    EXPECT_FALSE(read.message);
    EXPECT_EQ(checked(read, afcell::kTransmissionLow + 1), true);
    EXPECT_EQ(checked(read, afcell::kTransmissionLow + 2), false);
    // Mask 3 leaves the high region out: its cell is hidden although it receives the new 77.
    EXPECT_EQ(shown(read, afcell::kCrossSectionLow + 2), false);
    EXPECT_EQ(text(read, afcell::kCrossSectionLow + 2), "77");
    EXPECT_EQ(checked(read, afcell::kVelocity), false);
    EXPECT_EQ(text(read, afcell::kBoundary1), "60");
    // Filling the boxes from the mask must not feed back into the mask.
    EXPECT_EQ(options.option.AbrasionFission_HML, 3);
}

TEST_F(AbrasionFissionEditorTest, ChangeHandlersWaitForTheSetupAndForTheWindowsOwnWrites)
{
    // An empty estimate is enough here, because this test never calculates.
    editor = std::make_unique<AbrasionFissionEditor>(options, region, open, partners, "", nullptr);
    EXPECT_TRUE(editor->EvBoundaryChange("99", "100").controls.empty());
    EXPECT_TRUE(editor->EvPrimaryRegion({false, false, true}).controls.empty());
    EXPECT_DOUBLE_EQ(options.option.AbrasionFission_Eboundary1, 40.0);
    EXPECT_EQ(options.option.Mechanism_Reaction, 4);
    editor->SetupWindow();
    // The window switches this off while it writes cells itself, so that the change events it
    // causes are not stored as typed values.
    editor->SetReady(false);
    editor->EvZbCoefficientChange("0.3");
    EXPECT_DOUBLE_EQ(options.option.AbrasionFission_Zb_coef, 0.8);
    editor->SetReady(true);
    // The same text is accepted now, which shows that only the flag held it back before.
    editor->EvZbCoefficientChange("0.3");
    EXPECT_DOUBLE_EQ(options.option.AbrasionFission_Zb_coef, 0.3);
}

TEST_F(AbrasionFissionEditorTest, ChosenFissileNucleusReplacesTheNucleusOnly)
{
    region.Region(2)->SetValues(800.0, 250.0, 5.0);
    AbrasionFissionEditor& e = opened();
    // Without a chosen nucleus the handler changes nothing.
    EXPECT_TRUE(e.CmChooseFissileNucleus(2, nullptr).controls.empty());
    Celement thorium;
    // Z = 90 and N = 140 make 230Th, checked below as A = 230.
    thorium.SetZNQ(90, 140, 90);
    const AbrasionFissionView view = e.CmChooseFissileNucleus(2, &thorium);
    EXPECT_TRUE(region.GetRegion(2)->HasZA(230, 90));
    EXPECT_DOUBLE_EQ(region.GetRegion(2)->GetCrossSection(), 800.0);
    EXPECT_EQ(text(view, afcell::kNucleusLow + 2), thorium.Name(0));
}

// An estimate in which no prefragment fissions at low excitation (an empty region, Z = N = 1 with 0 mb):
// the hint says so instead of naming a nucleus, and taking it over leaves the low region the
// electromagnetic fission alone; an empty middle region taken over has no cross section and keeps its
// nucleus, never the placeholder.
TEST_F(AbrasionFissionEditorTest, AHintWithoutPrefragmentsNamesNoNucleus)
{
    // Only the high region and electromagnetic fission have a cross section here.
    estimate = [](AF_FissileRegion& r) {
        distribution2 excitation(0.0, 700.0, 14);
        r.SetCalculated(0, AF_FissileNucleus(1, 1, 0.0, 0.0, 0.0), &excitation);
        r.SetCalculated(1, AF_FissileNucleus(1, 1, 0.0, 0.0, 0.0), &excitation);
        r.SetCalculated(2, AF_FissileNucleus(84, 133, 990.0, 330.0, 140.0), &excitation);
        r.SetCalculated(3, AF_FissileNucleus(92, 146, 4.8, 16.6, 5.7), &excitation);
    };
    // Kept for comparison, because taking over the empty hint must change the cross section alone.
    const AF_FissileNucleus middleBefore = *region.GetRegion(1);
    AbrasionFissionEditor& e = opened();
    const AbrasionFissionView view = e.CmCalculate();
    for (const int k : {0, 1}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(text(view, afcell::kHintNameLow + k), "no prefragment");
        EXPECT_EQ(text(view, afcell::kHintExcitationLow + k), " ");
        EXPECT_EQ(text(view, afcell::kHintCrossSectionLow + k), "0");
    }
    EXPECT_EQ(text(view, afcell::kHintNameLow + 2), region.GetCalculated(2)->Name(0));
    EXPECT_EQ(text(view, afcell::kHintNameLow + 3), region.GetCalculated(3)->Name(0));
    // 0 + 0 + 990: this sum leaves out the electromagnetic 4.8 mb.
    EXPECT_EQ(text(view, afcell::kHintSum), "990");

    const AbrasionFissionView used = e.UseHints(-1);
    const AF_FissileNucleus& low = *region.GetRegion(0);
    // The electromagnetic nucleus with Z = 92 and N = 146. The abrasion hint contributes nothing,
    // so its energy and width have no weight either.
    EXPECT_TRUE(low.HasZA(238, 92));
    EXPECT_DOUBLE_EQ(low.GetCrossSection(), 4.8);
    const AF_FissileNucleus& middle = *region.GetRegion(1);
    EXPECT_TRUE(middle.HasZA(middleBefore.GetA(), middleBefore.GetZ()));
    EXPECT_EQ(middle.GetCrossSection(), 0.0);
    EXPECT_EQ(middle.GetExcitationEnergy(), middleBefore.GetExcitationEnergy());
    EXPECT_EQ(text(used, afcell::kNucleusLow + 1), middleBefore.Name(0));
    EXPECT_EQ(text(used, afcell::kCrossSectionLow + 1), "0");
    // A filled hint still replaces the nucleus as usual: 84 + 133 = 217.
    EXPECT_TRUE(region.GetRegion(2)->HasZA(217, 84));
}
