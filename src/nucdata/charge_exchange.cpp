#include "nucdata/charge_exchange.h"

#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "numerics/interpolation.h"
#include "base/number_text.h"
#include "base/text_lines.h"
#include "numerics/math_functions.h"
#include "numerics/units.h"
#include "platform/stored_path.h"
#include "platform/user_hooks.h"
#include "nucdata/NuclearData.h"
#include "options/Options.h"

#include <cmath>
#include <string>
#include <vector>

namespace zefo {

namespace {

constexpr double kAlpha = 0.007297352521;   // fine-structure constant
constexpr std::size_t kLineBuffer = 200;    // a data-file line holds at most 199 characters

// The file of target element Zt in the installation's data folder.
std::string chargeDataPath(const s_paths& paths, int Zt)
{
    const std::string stored = StringPrintf("charge_data\\x%i.data", Zt);
    return ResolveStoredPath(stored, paths.binFolder()).string();
}

// Tells the user once per program state that a target element has no charge-exchange data, so that a
// plot over many energies does not ask for the same confirmation at every point.
void reportMissingChargeData(NuclearData& data, int Zt, const std::string& path)
{
    if (data.chargeDataMissingReported)
        return;
    data.chargeDataMissingReported = true;
    Hooks().messageBox("Charge-exchange data",
                       StringPrintf("No charge-exchange data for target element Z = %d (file \"%s\").\n"
                                    "Non-radiative electron capture is left out of the equilibrium thickness.",
                                    Zt, path.c_str()),
                       MB_OK | MB_ICONWARNING);
}

} // namespace

int ReadChargeExchangeData(const s_paths& paths, double Zp, double Zt, double E, double& sigmaBare,
                           double& sigmaOne)
{
    const int targetZ = static_cast<int>(Zt);
    const std::string path = chargeDataPath(paths, targetZ);
    FileHandle file = OpenTextFile(path);
    if (!file)
        return kChargeDataNoFile;
    sigmaBare = 0.0;
    sigmaOne = 0.0;

    // The file is read once; both passes sum over its entries.
    TextLineReader lines(file.get(), kLineBuffer - 1);
    std::string line;
    if (!lines.next(line))
        return kChargeDataNoFirstLine;
    const long count = ParseLeadingLong(line.c_str());
    if (count <= 0 || count > kMaxChargeDataEntries)
        return kChargeDataBadCount;
    struct Entry { double ZtEff, Zd; int nFirst, nLast, mFirst, mLast; };
    std::vector<Entry> entries;
    for (long j = 1; j <= count; ++j) {
        double reals[2] = {};
        long shells[4] = {};
        // Line 1 of an entry is free text; lines 2..7 hold Zt_eff, Z_d, n_first, n_last, m_first, m_last.
        for (int k = 0; k < 7; ++k) {
            if (!lines.next(line))
                return kChargeDataTruncated;
            if (k == 1 || k == 2)
                reals[k - 1] = ParseLeadingDouble(line.c_str());
            else if (k >= 3)
                shells[k - 3] = ParseLeadingLong(line.c_str());
        }
        for (const long shell : shells)
            if (shell < 1 || shell > kMaxChargeDataShell)
                return kChargeDataBadShell;
        entries.push_back({reals[0], reals[1], static_cast<int>(shells[0]), static_cast<int>(shells[1]),
                           static_cast<int>(shells[2]), static_cast<int>(shells[3])});
    }
    for (int pass = 0; pass < 2; ++pass) {
        double sum = 0.0;
        for (std::size_t j = 0; j < entries.size(); ++j) {
            const Entry& e = entries[j];
            const double Zp_eff = pass == 0 ? Zp : (j == 0 ? Zp - 0.3 : Zp - 1.0);
            sum += ShellCaptureSum(e.ZtEff, Zp_eff, e.Zd, e.nFirst, e.nLast, e.mFirst, e.mLast, E, pass);
        }
        (pass == 0 ? sigmaBare : sigmaOne) = sum;
    }
    return kChargeDataOk;
}

double EquilibriumThicknessFromCrossSections(const s_paths& paths, NuclearData& data, const Celement& ion,
                                             double E, const Compound& material)
{
    const double Zp = ion.GetZValue();
    const int Zt = material.GetElementZ(0);
    const double Mt = material.GetElementValue(0);
    // A target without data contributes no non-radiative capture (the user is told once).
    double sigmaNonRadiative = 0.0;
    double sigmaOne = 0.0;
    if (ReadChargeExchangeData(paths, Zp, Zt, E, sigmaNonRadiative, sigmaOne) == kChargeDataNoFile)
        reportMissingChargeData(data, Zt, chargeDataPath(paths, Zt));
    const double sigmaRadiative = RadiativeCaptureCrossSection(Zp, Zt, E);
    // Loss from a K shell of two electrons, with the relativistic reduction (1 + (alpha Zp / 2)^2)^-2;
    // Nucl. Instrum. Methods B 142 (1998) 441.
    const double sigmaLoss = ProjectileIonisationCrossSection(Zp, Zt, E) / Sqr(1.0 + Sqr(kAlpha * Zp / 2.0));
    // Two-state approach to equilibrium: a deviation decays as exp(-sigma N x); ln 100 = 4.6 leaves 1 %.
    const double sigma = 0.5 * (sigmaNonRadiative + sigmaRadiative) + sigmaLoss;
    if (!(sigma > 0.0) || !std::isfinite(sigma))
        return kMissingValue;
    return 4.6 / sigma * Mt * units::kAmu_mg;
}

} // namespace zefo
