#include "views/main_menu_resource.h"

namespace zefo {

namespace {

MenuNode item(int id, const char* text) { return {MenuNode::Kind::Item, id, text, {}}; }
MenuNode popup(const char* text, std::vector<MenuNode> items)
{
    return {MenuNode::Kind::Popup, 0, text, std::move(items)};
}
MenuNode separator() { return {MenuNode::Kind::Separator, 0, "", {}}; }

// The two fixed items of a distribution popup of range r: the target and the stripper.
std::vector<MenuNode> targetAndStripper(int range)
{
    return {item(36301 + 500 * range, "Target"), item(36302 + 500 * range, "Stripper")};
}

std::vector<MenuNode> fileMenu()
{
    return {
        item(24332, "&Open..."),
        item(28332, "Append &blocks from file..."),
        item(24333, "&Save"),
        item(24334, "Save &As..."),
        item(24335, "&View"),
        item(24342, "&Comments"),
        separator(),
        popup("Co&nfiguration",
              {item(19020, "&Load"), item(19021, "&Save"), item(19022, "&View"), separator(),
               item(30481, "TRANSPORT code : Import"),
               popup("Create reverse configuration        (beta-version)",
                     {item(30482, "ZEFO++ type : turn around && go forward"),
                      item(30483, "COSY type : go backwards")})}),
        popup("O&ptions", {item(14260, "&Load"), item(14261, "&Save"), item(14262, "&View")}),
        popup("&Results",
              {popup("T&ransmission + Energy, TOF, Energy Loss",
                     {item(24350, "&Make"), item(24355, "&View"), item(24358, "&Print")}),
               popup("&Transmission", {item(24351, "&Make"), item(24356, "&View"), item(24359, "&Print")}),
               popup("&Energy, TOF, Energy Loss",
                     {item(24352, "&Make"), item(24357, "&View"), item(24360, "&Print")})}),
        separator(),
        item(24310, "E&xit\tAlt+F4"),
    };
}

std::vector<MenuNode> optionsMenu()
{
    return {item(18018, "&Preferences"), item(18855, "&Isotopes"), item(18900, "Plot &Options")};
}

std::vector<MenuNode> experimentMenu()
{
    return {
        item(18842, "&Projectile"),
        item(18843, "&Target"),
        item(18844, "St&ripper after Target"),
        separator(),
        item(19706, "&Spectrometer Design"),
        separator(),
        item(19901, "T&une spectrometer for setting fragment on beam axis"),
        item(19902, "Tune spectrometer for setting fragment at &middle of slit"),
        separator(),
        popup("&Optics",
              {item(19905, "OPTIMIZATION  (optical element parameters fitting)"),
               item(19904, "Manual recalculation of e-blocks matrices (only for Experts!)"),
               item(19903, "Update matrices linked with COSY files"), separator(), item(18885, "Envelope plot"),
               item(18882, "First order matrix elements : Plot"),
               item(18881, "First order matrix elements : View && Print"), separator(),
               item(28881, "Optics settings : FAST EDITING"), item(28880, "Optics settings : View && Print")}),
        separator(),
        item(14757, "Brho(Erho) &Analyzer"),
        item(29912, "The First- and Second-Order Matrix Elements for an Ideal Magnet"),
        item(29911, "&Gamma registration"),
        separator(),
        item(18847, "Setting &Fragment"),
        item(28847, "Tune spectrometer for the primary beam"),
    };
}

std::vector<MenuNode> physicsMenu()
{
    return {
        item(18820, "P&roduction Mechanism"),
        item(18021, "Pre&fragment Search and Evaporation options"),
        item(19976, "&Excitation energy of prefragment"),
        item(18022, "Fission &Barrier"),
        separator(),
        item(22903, "&Secondary Reactions in target"),
        item(22904, "Fragment Production in &Material (wedge)"),
        separator(),
        item(18854, "User &Cross Sections"),
        item(18858, "User Cross Sections from File"),
    };
}

std::vector<MenuNode> calculationsMenu()
{
    return {
        item(18859, "&Goodies"),
        item(18862, "&Calibrations"),
        separator(),
        popup("&Transmission",
              {item(18869, "&One nucleus"), item(18870, "&Area of nuclei"), item(18871, "A&ll nuclei"),
               item(18872, "&Previous calculated area"), separator(),
               item(18873, "&Transmission statistics dialog"),
               item(18874, "Statistics of Fragment Production in &Material (Wedge)"), separator(),
               item(18875, "&Clear all rate calculations"),
               item(28878, "Clear rate calculations of selected nucleus"),
               item(28877, "Clea&r All AA,FR,FF,CF,AF, and Sec.React calculations")}),
        separator(),
        popup("Optimi&zation",
              {item(29705, "&Optimum Target"), item(29706, "Optimum Target-Wedge and Wedge-Wedge configurations"),
               item(29707, "Brho &scanning"), item(29708, "Optimum charge state &combination")}),
        separator(),
        popup("Monte Carlo tra&nsmission", {item(41302, "Stripper")}),
        separator(),
        item(18876, "&Physical  calculator"),
        item(8899, "&Kinematics  calculator"),
        item(10700, "&Evaporation  calculator"),
        item(10701, "&Fusion-Residue  calculator"),
        item(10703, "&Radiation  residue  calculator"),
        item(29914, "Ion Mass  calculator"),
        item(21480, "M&atrix  calculator"),
        item(93, "&Mathematical  calculator"),
        separator(),
        item(24183, "Estimated error of mean"),
    };
}

std::vector<MenuNode> utilitiesMenu()
{
    return {
        item(26232, "ZEFO++ for Excel"),
        item(21478, "Spectrometric calculator (outside program)"),
        separator(),
        popup("CODES : Charge, Global, PACE4, etc.",
              {item(22908, "The code \"CHARGE\""), item(22909, "The code \"GLOBAL\""),
               item(22933, "The code \"ETACHA4\" : Windows GUI (beta) -- UNDER CONSTRUCTION !!!"),
               item(22934, "The code \"ETACHA4\" : DOS-version"), separator(), item(21479, "&Units Converter"),
               item(14751, "&BI (search of 2-dimensional peaks)"),
               item(22907, "Assistant to convert &FORTRAN-files to C (v.2)"), separator(),
               item(14755, "PACE&4 (fusion-evaporation code)"), item(14756, "P&ACE4 && GEMINI calculations plot "),
               item(14758, "MOTER (ray tracing code)"), item(14759, "MOTER's calculations plot")}),
        popup("Ra&dioactivity",
              {item(22915, "&Proton radioactivity"), item(22916, "&Alpha decay"),
               item(22917, "&Cluster radioactivity"), item(22918, "&Spontaneous fission"),
               item(22919, "&Decay analysis")}),
        popup("Reactions utilities",
              {item(22905, "Reaction's C&haracteristics"),
               item(22910, "Angular Straggling && Rutherford scattering probablities in compound"),
               item(22901, "Differential Cross Sections ;   LAB <-> CM converter"),
               item(19035, "Electromagnetic excitation plots"),
               item(22902, "Create an initial file for nucleon pick-up (beta)"),
               item(19036, "User cross-sections analysis using Abrasion-Ablation model")}),
        popup("&Materials",
              {item(19029, "&Plot of Fragment Range in material versus Energy"),
               item(19030, "Pl&ot of Fragment Stopping Power (dE/dx) in material versus Energy"),
               item(19032, "Plot of &Angular Straggling in material versus Energy"),
               item(19031, "Plot of Equilibrium Thickness versus Energy"), separator(),
               item(28848, "Radiation length")}),
        separator(),
        popup("DURM / VOTL / ISOL rates",
              {popup("plot: DURM rates",
                     {item(26223, "v.1.08 using EPAX 2.15 : 400 kW"), item(26235, "v.1.08 using EPAX 2.15 : 1st year"),
                      item(26236, "v.1.08 using EPAX 2.15 : 2nd year"),
                      item(26224, "v.1.07 using EPAX 3.01 : 400 kW")}),
               popup("plot: DURM beams",
                     {item(26225, "v.1.08 using EPAX 2.15 : 400 kW"), item(26237, "v.1.08 using EPAX 2.15 : 1st year"),
                      item(26238, "v.1.08 using EPAX 2.15 : 2nd year"),
                      item(26226, "v.1.07 using EPAX 3.01 : 400 kW")}),
               item(26227, "link: DURM (v.1.08)"), item(26228, "Location of \"DURM\" isotopes"), separator(),
               item(26220, "plot: VOTL PAC35 rates"), item(26221, "plot: VOTL PAC35 beams"),
               item(26222, "link: VOTL PAC35 rates"), separator(), item(26230, "plot: ISOL rates"),
               item(26231, "link: ISOL rates features")}),
        popup("&Primary Beam Lists",
              {item(26240, "link: VOTL Primary Beam List"), item(26241, "link: European Primary Beam List"),
               item(26242, "link: RIKEN Primary Beam List")}),
        separator(),
        item(16220, "Calculation of Angle on the ZEFO&3 target"),
        item(19033, "MSP-144 utility"),
        item(19977, "Twinsol (solenoid) utility"),
        item(19978, "DURM mass table converter to ZEFO++ zmx file"),
        separator(),
        item(21481, "&Range optimizer (Gas cell utility)"),
        item(21482, "&Gas pressure optimization for gas-filled dipole"),
        item(11854, "CATCHER utility (ISOL, Fusion-Residual)"),
        separator(),
        item(7017, "Rate && transmission calculation: &batch mode"),
        item(7018, "Stripper foil lifetime"),
    };
}

std::vector<MenuNode> plot1DMenu()
{
    return {
        popup("B&lock selection distributions", targetAndStripper(0)),
        popup("&Angular distributions", targetAndStripper(1)),
        popup("&Horizontal (X) space  distributions", targetAndStripper(2)),
        popup("&Vertical (Y) space  distributions", targetAndStripper(3)),
        popup("&Momentum distributions", targetAndStripper(4)),
        popup("Ener&gy distribution", targetAndStripper(5)),
        popup("Total Kinetic Energy distributions", targetAndStripper(6)),
        popup("Electrostatic rigidity distributions", targetAndStripper(7)),
        popup("Beam and Setting fragment charge state distributions", targetAndStripper(8)),
        separator(),
        popup("Debug distributions", {item(40802, "Stripper")}),
        item(11853, "Debug information"),
        separator(),
        item(18883, "Brho selection plot"),
        item(18884, "Wedge selection plot"),
        popup("Isomeric Gamma spectrum", {item(18886, "Plot"), item(18887, "File")}),
        separator(),
        item(36299, "Transmission characteristics"),
        item(18888, "&Range distributions"),
        item(18889, "&Charge distributions"),
        item(18904, "Average &Ionic charge plot"),
        separator(),
        item(18901, "Cr&oss Section distributions"),
        popup("Systematic distributions (Q-g, Q-gg, dBE, dBEsn)",
              {item(18905, "&Q-gg distributions"), item(18906, "Q-&g  distributions"),
               item(18907, "&dBE  distributions"), item(18903, "dBE&sn  distributions"), separator(),
               item(8905, "Q-gg vs CS"), item(8906, "Q-g  vs CS"), item(8907, "dBE vs CS"), item(8908, "dBEsn vs CS")}),
        item(18979, "Velocity after reaction / TKE(for fission)"),
    };
}

std::vector<MenuNode> plot2DMenu()
{
    return {
        item(29010, "Plot &dE-TOF"),  item(29011, "Plot T&KE-TOF"), item(29012, "Plot dE-TK&E"),
        item(29013, "P&lot dE-dE2"),  separator(),                  item(29014, "Plot dE-&X"),
        item(29015, "Plot dE-&Y"),    item(29016, "Plot TKE-X"),    item(29017, "Plot TKE-Y"),
        item(29018, "Plot T&OF-X"),   item(29019, "Plot TO&F-Y"),   item(29020, "&Plot X-Y"),
        item(29021, "Plo&t X-X2"),    separator(),                  item(29022, "Plot &Z-A/Q"),
        item(29023, "Plot Z vs A-&2Q"), item(29024, "Plot Z vs A-&3Q"), item(29025, "Plot &Range-X"),
    };
}

std::vector<MenuNode> databasesMenu()
{
    return {
        item(18909, "AME && properties: &View, Edit"),
        separator(),
        popup("&Nuclear properties on the chart",
              {item(18911, "&S 1n"), item(18912, "S 2&n"), item(18913, "S &1p"), item(18914, "S &2p"),
               item(18915, "&Q alpha"), item(18916, "&Beta- decay"), item(18917, "Bet&a+ decay"),
               item(18918, "T 1&/2"), item(18919, "&Mass Excess"), item(18920, "Binding &energy"),
               item(18921, "B&inding energy per A"), item(18922, "S d"), item(18923, "S 3&He"),
               item(18924, "S &t"), separator(), item(18925, "\"Stabilty\" plot"),
               item(18942, "Documentation for \"Stabilty\" plot calculations"), separator(),
               item(18926, "Separation energies minimum plot"),
               popup("&P n, P p, P d", {item(18938, "P n"), item(18939, "P p"), item(18940, "P d")}),
               popup("&D n, D p",
                     {item(18927, "D n"), item(18928, "D n (odd)"), item(18929, "D n (even)"), item(18930, "D n a"),
                      item(18931, "D n b"), item(18932, "D p"), item(18933, "D p (odd)"), item(18934, "D p (even)"),
                      item(18935, "D p a"), item(18936, "D p b"), item(18937, "Dnp + Dpb")})}),
        separator(),
        item(29910, "Isomer database"),
        item(29915, "Decay Branching Ratio database"),
    };
}

std::vector<MenuNode> helpMenu()
{
    return {
        item(14210, "&Contents"),
        separator(),
        popup("&Spectrometers",
              {item(14235, "ZEFO at TEVAN"), item(16499, "R2200 at VOTL/QAV"), item(16449, "M5678 at FLNR/JINR"),
               item(16231, "RIPS at RIKEN"), item(16233, "RIBF at RIKEN"), item(16234, "FRS at GSI"),
               item(16232, "MARS at TAMU")}),
        separator(),
        item(14243, "Update My Documents\\ZEFO with last installation user files"),
        item(14240, "Check for the &new version"),
        item(14241, "Contact to us"),
        separator(),
        popup("&Web sites", {item(14250, "&Tollen Marsh, USA")}),
        item(14252, "NRV - Low Energy Nuclear Knowledge Base (Dubna)"),
        separator(),
        item(14220, "&About..."),
    };
}

void collectIds(const std::vector<MenuNode>& menu, std::vector<int>& ids)
{
    for (const MenuNode& node : menu) {
        if (node.kind == MenuNode::Kind::Item)
            ids.push_back(node.id);
        else if (node.kind == MenuNode::Kind::Popup)
            collectIds(node.items, ids);
    }
}

} // namespace

const std::vector<MenuNode>& MainMenuResource()
{
    static const std::vector<MenuNode> menu = {
        popup(" &File ", fileMenu()),
        popup(" &Options ", optionsMenu()),
        popup(" &Experiment Settings ", experimentMenu()),
        popup(" Physics &Models ", physicsMenu()),
        popup(" &Calculations ", calculationsMenu()),
        popup(" &Utilities ", utilitiesMenu()),
        popup(" 1D-&Plot ", plot1DMenu()),
        popup(" &2D-Plot ", plot2DMenu()),
        popup(" &Databases ", databasesMenu()),
        popup(" &Help ", helpMenu()),
    };
    return menu;
}

const MenuNode* FindMenuItem(const std::vector<MenuNode>& menu, int id)
{
    for (const MenuNode& node : menu) {
        if (node.kind == MenuNode::Kind::Item && node.id == id)
            return &node;
        if (node.kind == MenuNode::Kind::Popup)
            if (const MenuNode* found = FindMenuItem(node.items, id))
                return found;
    }
    return nullptr;
}

std::vector<int> MenuCommandIds(const std::vector<MenuNode>& menu)
{
    std::vector<int> ids;
    collectIds(menu, ids);
    return ids;
}

} // namespace zefo
