/*
 * Checks where the setup panel's boxes go, what its texts say, how its controller reacts to a
 * session, and where its pictures link. Layout and texts are tested as plain functions: inputs go
 * in, and the returned boxes and strings are compared with worked numbers. The controller tests
 * change a live session, call refresh(), then read what it left behind: the controller's state,
 * the session's flags, and the commands, writes, status texts and message boxes that
 * ControllerFixture records. A refresh uses up pending work, so several tests refresh again to
 * show that nothing is done twice.
 */
#include "options/options_in_force.h"
#include "views/setup_panel_controller.h"
#include "views/setup_panel_layout.h"
#include "views/setup_panel_pictures.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "nucdata/Cproj.h"
#include "nucdata/NuclearData.h"
#include "options/option_groups.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "transport/CalculationState.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using namespace zefo;

namespace {

const SetupPanelMetrics kMetrics = SetupPanelMetricsOf(16, 7);   // line 18, button 21 x 17, text at 25

} // namespace

TEST(SetupPanelLayout, MetricsAndTheInitialFrame)
{
    EXPECT_EQ(kMetrics.lineHeight, 18);
    EXPECT_EQ(kMetrics.buttonHeight, 17);
    EXPECT_EQ(kMetrics.buttonWidth, 21);
    EXPECT_EQ(kMetrics.textLeft, 25);
    // The width is 34 * 7 + 25 = 263, the W of the layout test below, and the height is 30 * 18 =
    // 540.
    const s_panel_geometry g = InitialPanelGeometry(kMetrics, 7);
    EXPECT_EQ(g, (s_panel_geometry{2, 2, 34 * 7 + 25, 30 * 18, 0}));
}

TEST(SetupPanelLayout, BoxesAndButtonsByMechanism)
{
    // W is a literal and does not follow kMetrics: if the metrics change, it no longer equals the
    // initial panel width.
    const int W = 263, H = 700, L = kMetrics.lineHeight;
    const std::array<int, 2> panels{30, 50};
    // Fragmentation: P at 4, F one double line lower, the two block panels under the projectile box.
    const SetupPanelBoxes frag = SetupPanelLayout(W, H, 0, 7, panels, kMetrics, 0);
    // With L = 18 the fragment button lands at 4 + 36 - 2 = 38 and the projectile box ends at 4 +
    // 54 + 1 = 59.
    EXPECT_EQ(frag.projectileButtonY, 4);
    EXPECT_EQ(frag.fragmentButtonY, 4 + 2 * L - 2);
    EXPECT_FALSE(frag.compoundButtonShown);
    EXPECT_TRUE(frag.fragmentButtonShown);
    EXPECT_EQ(frag.projectile, (Rect{1, 1, W - 3, 4 + 3 * L + 1}));
    // The panels stack by the heights passed in: the first starts at 59 + 2 = 61, the second at 61
    // + 30 = 91, and the box around both ends at 91 + 50 = 141.
    EXPECT_EQ(frag.blockPanelY[0], frag.projectile.bottom + 2);
    EXPECT_EQ(frag.blockPanelY[1], frag.blockPanelY[0] + 30);
    EXPECT_EQ(frag.blockPanels.bottom, frag.blockPanelY[1] + 50);
    // The file box hangs from the bottom edge, with its top at 700 - 200 = 500. The container gets
    // what is left between it and the block panels, from 142 to 498.
    EXPECT_EQ(frag.files, (Rect{1, H - 200, W - 3, H - 2}));
    EXPECT_EQ(frag.container, (Rect{1, frag.blockPanels.bottom + 1, W - 3, H - 202}));
    // A rectangle of zeros stands for no region box, since this mechanism has none even with mask
    // 7 passed in.
    EXPECT_EQ(frag.abrasionFission, (Rect{0, 0, 0, 0}));

    // Fusion: the compound line comes between; its button shows.
    const SetupPanelBoxes fusion = SetupPanelLayout(W, H, 1, 7, panels, kMetrics, 0);
    EXPECT_TRUE(fusion.compoundButtonShown);
    // The compound button takes y 38, where the fragment button was, and pushes that one a line
    // down to 56.
    EXPECT_EQ(fusion.compoundButtonY, frag.fragmentButtonY);
    EXPECT_EQ(fusion.fragmentButtonY, frag.fragmentButtonY + L);

    // ISOL: no fragment button, no block panels; the projectile box one line shorter.
    const SetupPanelBoxes isol = SetupPanelLayout(W, H, 8, 7, panels, kMetrics, 0);
    EXPECT_FALSE(isol.fragmentButtonShown);
    EXPECT_FALSE(isol.blockPanelsShown);
    // The projectile box now ends at 41 and the panel box closes at 43: the heights 30 and 50 are
    // still passed in but add nothing while the panels are hidden.
    EXPECT_EQ(isol.projectile.bottom, frag.projectile.bottom - L);
    EXPECT_EQ(isol.blockPanels.bottom, isol.projectile.bottom + 2);

    // Abrasion-fission: one row per region in the mask; an empty mask leaves a box without rows.
    const SetupPanelBoxes af3 = SetupPanelLayout(W, H, 5, 7, panels, kMetrics, 0);
    // The masks 7 and 0 differ by three set bits. Each bit adds a row of L - 2 = 16, so the box
    // grows by 48 and the fragment button below it moves down by the same 48.
    const SetupPanelBoxes af0 = SetupPanelLayout(W, H, 5, 0, panels, kMetrics, 0);
    EXPECT_FALSE(af0.compoundButtonShown);
    EXPECT_EQ(af0.abrasionFission, (Rect{2, 4 + 2 * L - 2 - 1, W / 2 + 35, 4 + 2 * L - 2 + 2 + 2 - 1}));
    EXPECT_EQ(af3.abrasionFission.bottom - af0.abrasionFission.bottom, 3 * (L - 2));
    EXPECT_EQ(af3.fragmentButtonY - af0.fragmentButtonY, 3 * (L - 2));

    // The container asked to grow: the file box moves down no further than 70 below the panels.
    const SetupPanelBoxes grown = SetupPanelLayout(W, H, 0, 7, panels, kMetrics, 150);
    // The requested growth comes off the top of the file box: 500 - 150 = 350.
    EXPECT_EQ(grown.files.top, H - 350);
    const SetupPanelBoxes full = SetupPanelLayout(W, H, 0, 7, panels, kMetrics, 5000);
    // A request of 5000 would put the top far above the window, so it is held at 141 + 70 = 211.
    EXPECT_EQ(full.files.top, full.blockPanels.bottom + 70);
}

TEST(SetupPanelTexts, EnergyFilesMechanismAndCaches)
{
    SetupPanelInputs in;
    in.projectileName = "48Ca20+";
    in.energy_MeVu = 140.0;
    in.intensity = "1 pnA";
    in.fragmentName = "44S16+";
    in.configName = "a_configuration_file_name_of_40_chars_xx";
    in.optionName = "short";
    in.acceptance_percent = 3.456;
    in.secondaryReactions = 0;

    SetupPanelText t = SetupPanelTexts(in);
    EXPECT_EQ(t.energyLine, "140 MeV/u   1 pnA");
    // The name of 40 characters is cut after 24, while the short one passes unchanged.
    EXPECT_EQ(t.configName, "a_configuration_file_nam");
    EXPECT_EQ(t.optionName, "short");
    // The label lacks its first letter because the caption carries it: "F" and "ragment" read as
    // one word.
    EXPECT_EQ(t.fragmentLabel, "ragment");
    EXPECT_EQ(t.fragmentCaption, "F");
    EXPECT_EQ(t.acceptance, "3.46%");
    EXPECT_EQ(t.version, "10.1.71");
    EXPECT_EQ(t.mechanismName, "Projectile Fragmentation");
    EXPECT_EQ(t.caches, (std::vector<SetupPanelCacheEntry>{{"secR", 0}}));   // shown with a count of 0

    struct Row {
        const char* what;
        int mechanism;
        double energy;
        std::string energyLine, fragmentLabel, mechanismName;
    };
    // ISOL has to stay the last row: t keeps that result after the loop, and the two checks behind
    // the loop depend on it.
    const Row rows[] = {
        {"below 1 MeV/u in KeV/u", 0, 0.5, "500 KeV/u   1 pnA", "ragment", "Projectile Fragmentation"},
        {"fusion residue", 1, 5.0, "5 MeV/u   1 pnA", "esidual", "Fusion -> Residual"},
        {"ISOL in KV without fragment", 8, 0.05, "60.5 KV   1 pnA", "", "ISOL method"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        in.mechanism = row.mechanism;
        in.energy_MeVu = row.energy;
        // This is set for every row but shows up only in the ISOL text. The other two rows are
        // formed from the energy, 0.5 MeV/u as 500 KeV/u.
        in.energyPerCharge_kV = 60.5;
        t = SetupPanelTexts(in);
        EXPECT_EQ(t.energyLine, row.energyLine);
        EXPECT_EQ(t.fragmentLabel, row.fragmentLabel);
        EXPECT_EQ(t.mechanismName, row.mechanismName);
    }
    EXPECT_TRUE(t.fragmentName.empty());
    EXPECT_TRUE(t.caches.empty());   // no secondary reactions for ISOL

    // Abrasion-ablation cross sections, fast; the projectile itself as fragment is the beam.
    in.mechanism = 0;
    in.crossSectionModel = 0;
    in.fastAbrasionAblation = true;
    in.fragmentIsProjectile = true;
    t = SetupPanelTexts(in);
    EXPECT_EQ(t.mechanismName, "Projectile Fragmentation-AA fast");
    EXPECT_EQ(t.fragmentTag, "=beam=");
    // fragmentIsProjectile is still true for these two mechanisms, yet they give tags of their own
    // instead of "=beam=".
    in.mechanism = 3;
    EXPECT_EQ(SetupPanelTexts(in).fragmentTag, "_fragment_");
    in.mechanism = 2;
    EXPECT_EQ(SetupPanelTexts(in).fragmentTag, "_residue_");

    // Abrasion-fission rows follow the mask; an empty mask gives none.
    in.mechanism = 4;
    // Mask 5 has bits 0 and 2 set, so the first and third regions get rows and the middle one is
    // left out. The second row is therefore "HighEx:", and 27.4 is shown as "27".
    in.regionMask = 5;
    in.regionNuclei = {"238U", "236U", "230Th"};
    in.regionEnergies_MeV = {27.4, 50, 100};
    t = SetupPanelTexts(in);
    // The size is asserted first because the indexing below would run past the end of a shorter
    // vector.
    ASSERT_EQ(t.regions.size(), 2u);
    EXPECT_EQ(t.regions[0], (SetupPanelRegionRow{"LowEx: ", "238U *", "27"}));
    EXPECT_EQ(t.regions[1].label, "HighEx:");
    in.regionMask = 0;
    EXPECT_TRUE(SetupPanelTexts(in).regions.empty());
}

TEST(SetupPanelLayout, LogoScaleShrinksByTwoThirdsUntilItFits)
{
    struct Row {
        const char* what;
        int boxWidth, boxHeight;
        std::optional<double> scale;
    };
    // The logo is 150 x 72. In a box of 120 x 40 one step gives 100 x 48, still too high, and a
    // second gives 67 x 32, which fits at 4/9. In a box of 20 x 10 the scale falls through 0.198,
    // still 30 wide, to 0.132, below the limit of 0.15, so there is no scale at all.
    const Row rows[] = {
        {"fits", 300, 200, 1.0},
        {"too wide once", 120, 200, 2.0 / 3.0},
        {"too wide, then too low", 120, 40, 4.0 / 9.0},
        {"too small for 0.15", 20, 10, std::nullopt},
        {"box without height", 300, 0, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::optional<double> scale = LogoScale(row.boxWidth, row.boxHeight, 150, 72);
        // Stops here when only one side has a value, so the row's scale can be dereferenced below
        // whenever the result has one.
        ASSERT_EQ(scale.has_value(), row.scale.has_value());
        if (scale) {
            EXPECT_NEAR(*scale, *row.scale, 1e-12);
        }
    }
}

namespace {

// A session with recording actions and a scripted user.
struct ControllerFixture {
    // Members are constructed from top to bottom and destroyed in reverse. The controller comes
    // last because it is built from the session and the geometry, and its actions write to the
    // members above it; moving it up would hand it objects that do not exist yet.
    ScopedSession state;
    ScriptedUserHooks hooks;
    ScopedUserHooks installHooks{hooks};
    s_panel_geometry geometry;
    std::vector<int> sent;
    int writes = 0;
    bool writeFails = false;
    std::vector<std::string> status;
    SetupPanelController controller{state.state(), geometry,
                                    {[this](int id) { sent.push_back(id); },
                                     [this]() -> Result<int> {
                                         ++writes;
                                         // The mask is cleared before the outcome is chosen, so a
                                         // simulated failure leaves OptionGroupMask empty just as
                                         // a success does.
                                         state.state().options.OptionGroupMask = 0;
                                         if (writeFails)
                                             return {std::nullopt, {-1, "Cannot write \"x.zopt\"."}};
                                         return {1, {}};
                                     },
                                     [this](const std::string& text) { status.push_back(text); }}};
    Session& s() { return state.state(); }
};

} // namespace

TEST(SetupPanelController, SavesChangedOptionsOnTheThirdRefreshAndReportsAFailure)
{
    ControllerFixture f;
    // The write waits for the third refresh that sees a change, and RepaintsWithChanges in the
    // geometry is back at 0 after it.
    MarkOptionGroupChanged(f.s().options, 3);
    EXPECT_TRUE(f.controller.refresh());
    EXPECT_TRUE(f.controller.refresh());
    EXPECT_EQ(f.writes, 0);
    EXPECT_TRUE(f.controller.refresh());
    EXPECT_EQ(f.writes, 1);
    EXPECT_EQ(f.geometry.RepaintsWithChanges, 0);
    // Four refreshes are more than the three that led to the first write, so a counter still
    // running without changes would show up as a second one.
    for (int i = 0; i < 4; ++i)
        f.controller.refresh();   // nothing changed since
    EXPECT_EQ(f.writes, 1);
    EXPECT_TRUE(f.status.empty());

    f.writeFails = true;
    MarkConfigGroupChanged(f.s().options, 31);
    for (int i = 0; i < 3; ++i)
        f.controller.refresh();
    EXPECT_EQ(f.writes, 2);
    // One failed write gives one status text, which carries the message of the returned error; the
    // successful write before it gave none.
    ASSERT_EQ(f.status.size(), 1u);
    EXPECT_NE(f.status[0].find("x.zopt"), std::string::npos) << f.status[0];
}

TEST(SetupPanelController, KeepsTheMechanismWhileItsDialogIsOpenAndTheLogoWhileBusy)
{
    ControllerFixture f;
    f.controller.refresh();
    EXPECT_EQ(f.controller.shownMechanism(), 0);
    EXPECT_EQ(f.controller.logoIndex(), 0);

    f.s().options.MechanismDialogOpen = true;
    // The option already says 3, but the controller goes on showing mechanism 0, in its texts too,
    // until the first refresh after the dialog closes.
    f.s().options.option.Mechanism_Reaction = 3;
    f.controller.refresh();
    EXPECT_EQ(f.controller.shownMechanism(), 0);
    EXPECT_EQ(f.controller.texts().mechanismName, "Projectile Fragmentation");
    f.s().options.MechanismDialogOpen = false;
    f.controller.refresh();
    EXPECT_EQ(f.controller.shownMechanism(), 3);
    EXPECT_EQ(f.controller.logoIndex(), 0);   // no timer tick yet

    // While a calculation is busy: neither the tick nor a refresh does anything.
    f.s().calculation.BusyCount = 1;
    EXPECT_FALSE(f.controller.timerTick());
    // Taken before the refused refresh, to show that such a call is not counted either.
    const int refreshes = f.controller.refreshCount();
    EXPECT_FALSE(f.controller.refresh());
    EXPECT_EQ(f.controller.refreshCount(), refreshes);
    f.s().calculation.BusyCount = 0;
    f.controller.refresh();
    // The tick refused while busy is not made up for later: the first refresh afterwards still
    // shows logo 0.
    EXPECT_EQ(f.controller.logoIndex(), 0);
    for (int i = 1; i <= 14; ++i) {
        EXPECT_TRUE(f.controller.timerTick());
        f.controller.refresh();
    }
    EXPECT_EQ(f.controller.logoIndex(), 0);   // thirteen, then round to the first again
}

// The panel's pictures open the program's own help pages or a public nuclear-data service, nothing else:
// every help link names a page made from a document of docs/ (index.html the user guide) and a heading
// that the document has.
TEST(SetupPanelPictures, LinkToHelpSectionsOrPublicNuclearDataServices)
{
    // The GitHub-style anchors of a document's headings, as the help pages give them.
    const auto anchorsOf = [](const std::string& document) {
        std::set<std::string> anchors;
        std::ifstream in(document);
        for (std::string line; std::getline(in, line);) {
            // A find at position 0 from rfind(text, 0) means "starts with", and only heading lines
            // pass. "## Beam line & target" becomes "beam-line--target": the & is dropped and the
            // spaces on both sides of it each leave a hyphen.
            if (line.rfind("#", 0) != 0)
                continue;
            std::string anchor;
            for (const char c : line.substr(line.find_first_not_of('#') + 1))
                if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')
                    anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                else if (c == ' ')
                    anchor += '-';
            anchors.insert(anchor);
        }
        return anchors;
    };
    const std::string docs = std::string(ZEFO_SOURCE_DATA_DIR) + "/../docs/";
    std::set<std::string> captions;
    for (const SetupPanelPicture& picture : SetupPanelPictures()) {
        const std::string link = picture.link;
        SCOPED_TRACE(link);
        // insert reports false in .second when the caption is already in the set, which is how a
        // duplicate is found.
        EXPECT_TRUE(captions.insert(picture.caption).second) << "two pictures say " << picture.caption;
        if (link.rfind("https://", 0) == 0) {
            EXPECT_EQ(link.rfind("https://www-nds.iaea.org/", 0), 0u);
            continue;
        }
        ASSERT_EQ(link.rfind("help/", 0), 0u);
        const std::size_t hash = link.find(".html#");
        ASSERT_NE(hash, std::string::npos);
        // For "help/index.html#beam" hash is 10, so the page is the 5 characters from position 5,
        // "index", and the anchor starts at 10 + 6 = 16, "beam". The two assertions above
        // guarantee the prefix and the separator that these offsets count on.
        const std::string page = link.substr(5, hash - 5);
        const std::string document = docs + (page == "index" ? std::string("user-guide") : page) + ".md";
        ASSERT_TRUE(std::ifstream(document).good()) << document;
        EXPECT_EQ(anchorsOf(document).count(link.substr(hash + 6)), 1u);
    }
}

TEST(SetupPanelController, LineChangesStripperAngleAndNotices)
{
    ControllerFixture f;
    BeamLine& line = *f.s().lineSetup.line;
    line.Optics().changed = true;
    f.controller.refresh();
    EXPECT_EQ(f.sent, (std::vector<int>{18877}));
    EXPECT_FALSE(line.Optics().changed);   // recalculated when the main window did not
    // Emptied so that the next refresh is judged alone: with the changed flag cleared, it must
    // send nothing.
    f.sent.clear();
    f.controller.refresh();
    EXPECT_TRUE(f.sent.empty());

    // The stripper follows the target's tilt when the user asked for it, with a notice.
    f.s().options.option.Display_AngleTargetStripper = 1;
    line.TargetBlock()->Material().SetAngle(30.0);
    f.controller.refresh();
    EXPECT_EQ(line.StripperBlock()->Material().GetAngle(), 30.0);
    f.controller.refresh();   // once only

    // This flag is set before the mass file one, but its notice is expected after it: the order of
    // the boxes comes from the controller, not from the order of setting.
    f.s().nuclear.MomentumDispersionWarning = true;
    f.s().nuclear.UserMassFileCreated = true;
    f.controller.refresh();
    f.controller.refresh();
    EXPECT_FALSE(f.s().nuclear.MomentumDispersionWarning);
    std::vector<std::string> texts;
    for (const auto& m : f.hooks.messages)
        texts.push_back(m.text);
    // The angle is copied in any case, but the notice is expected only for a stripper with a
    // thickness above 0. The list also shows that repeated refreshes add no second box of a kind.
    const bool stripperThick = line.StripperBlock()->GetThickness() > 0.0;
    std::vector<std::string> expected;
    if (stripperThick)
        expected.push_back("Angle of stripper has been changed!");
    expected.push_back("User's mass excess file has been created on the base of AME2020 database");
    expected.push_back("Momentum Dispersion is wrong! Check!");
    EXPECT_EQ(texts, expected);
}

TEST(SetupPanelController, ChecksTheCompoundNucleusWhenBeamOrTargetChanged)
{
    ControllerFixture f;
    f.s().options.option.Mechanism_Reaction = 1;
    f.s().lineSetup.CompoundCheckPending = true;
    f.controller.refresh();
    EXPECT_FALSE(f.s().lineSetup.CompoundCheckPending);
    const std::size_t boxes = f.hooks.messages.size();   // without a nuclide grid the nucleus is unknown
    // Guards the back() below, which is undefined on an empty list.
    ASSERT_GE(boxes, 1u);
    EXPECT_EQ(f.hooks.messages.back().text, "This compound nucleus doesn't exist!");

    // Pending again, nothing changed: no new box.
    f.s().lineSetup.CompoundCheckPending = true;
    f.controller.refresh();
    EXPECT_EQ(f.hooks.messages.size(), boxes);
    // Another energy: checked again.
    f.s().lineSetup.projectile->SetEnergy(6.0);
    f.s().lineSetup.CompoundCheckPending = true;
    f.controller.refresh();
    EXPECT_EQ(f.hooks.messages.size(), boxes + 1);
}
