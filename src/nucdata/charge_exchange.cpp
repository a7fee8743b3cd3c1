#include "nucdata/charge_exchange.h"

#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "numerics/interpolation.h"
#include "base/number_text.h"
#include "numerics/math_functions.h"
#include "numerics/units.h"
#include "platform/stored_path.h"
#include "platform/user_hooks.h"
#include "nucdata/NuclearData.h"
#include "options/Options.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace zefo {

namespace {

constexpr double kAlpha = 0.007297352521;   // fine-structure constant
constexpr int kLineBuffer = 200;            // a data-file line holds at most 199 characters

// Reads one line as fgets does into a buffer of 200 characters: a longer line is continued by the next
// read. False at the end of the file.
bool readLine(std::FILE* file, char (&buffer)[kLineBuffer])
{
    return std::fgets(buffer, kLineBuffer, file) != nullptr;
}

// The file of target element Zt in the installation's data folder.
std::string chargeDataPath(int Zt)
{
    const std::string stored = StringPrintf("charge_data\\x%i.data", Zt);
    return ResolveStoredPath(stored, CurrentOptions().paths.binFolder()).string();
}

// Tells the user once per program state that a target element has no charge-exchange data, so that a
// plot over many energies does not ask for the same confirmation at every point.
void reportMissingChargeData(int Zt, const std::string& path)
{
    if (CurrentNuclearData().chargeDataMissingReported)
        return;
    CurrentNuclearData().chargeDataMissingReported = true;
    Hooks().messageBox("Charge-exchange data",
                       StringPrintf("No charge-exchange data for target element Z = %d (file \"%s\").\n"
                                    "Non-radiative electron capture is left out of the equilibrium thickness.",
                                    Zt, path.c_str()),
                       MB_OK | MB_ICONWARNING);
}

} // namespace

int ReadChargeExchangeData(double Zp, double Zt, double E, double& sigmaBare, double& sigmaOne)
{
    const int targetZ = static_cast<int>(Zt);
    const std::string path = chargeDataPath(targetZ);
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return kChargeDataNoFile;
    sigmaBare = 0.0;
    sigmaOne = 0.0;
    char line[kLineBuffer];
    for (int pass = 0; pass < 2; ++pass) {
        if (!readLine(file, line)) {
            std::fclose(file);
            return kChargeDataNoFirstLine;
        }
        const long count = ParseLeadingLong(line);
        if (count <= 0) {
            std::fclose(file);
            return kChargeDataBadCount;
        }
        double sum = 0.0;
        for (long j = 1; j <= count; ++j) {
            double fields[6] = {};
            // Line 1 of an entry is free text; lines 2..7 hold Zt_eff, Z_d, n_first, n_last, m_first, m_last.
            for (int k = 0; k < 7; ++k) {
                if (!readLine(file, line)) {
                    std::fclose(file);
                    return kChargeDataTruncated;
                }
                if (k == 1 || k == 2)
                    fields[k - 1] = ParseLeadingDouble(line);
                else if (k >= 3)
                    fields[k - 1] = static_cast<double>(ParseLeadingLong(line));
            }
            const double Zp_eff = pass == 0 ? Zp : (j == 1 ? Zp - 0.3 : Zp - 1.0);
            sum += ShellCaptureSum(fields[0], Zp_eff, fields[1], static_cast<int>(fields[2]),
                                   static_cast<int>(fields[3]), static_cast<int>(fields[4]),
                                   static_cast<int>(fields[5]), E, pass);
        }
        (pass == 0 ? sigmaBare : sigmaOne) = sum;
        std::rewind(file);
    }
    std::fclose(file);
    return kChargeDataOk;
}

double EquilibriumThicknessFromCrossSections(const Celement& ion, double E, const Compound& material)
{
    const double Zp = ion.GetZValue();
    const int Zt = material.GetElementZ(0);
    const double Mt = material.GetElementValue(0);
    // A target without data contributes no non-radiative capture (the user is told once).
    double sigmaNonRadiative = 0.0;
    double sigmaOne = 0.0;
    if (ReadChargeExchangeData(Zp, Zt, E, sigmaNonRadiative, sigmaOne) == kChargeDataNoFile)
        reportMissingChargeData(Zt, chargeDataPath(Zt));
    const double sigmaRadiative = RadiativeCaptureCrossSection(Zp, Zt, E);
    // Loss from a K shell of two electrons, with the relativistic reduction (1 + (alpha Zp / 2)^2)^-2;
    // C. Scheidenberger et al., Nucl. Instrum. Methods B 142 (1998) 441.
    const double sigmaLoss = ProjectileIonisationCrossSection(Zp, Zt, E) / Sqr(1.0 + Sqr(kAlpha * Zp / 2.0));
    // Two-state approach to equilibrium: a deviation decays as exp(-sigma N x); ln 100 = 4.6 leaves 1 %.
    const double sigma = 0.5 * (sigmaNonRadiative + sigmaRadiative) + sigmaLoss;
    if (!(sigma > 0.0) || !std::isfinite(sigma))
        return kMissingValue;
    return 4.6 / sigma * Mt * units::kAmu_mg;
}

} // namespace zefo
