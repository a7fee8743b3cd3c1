#include "utilities/twinsol_file.h"

#include "base/number_text.h"
#include "beamline/G_twinsol.h"
#include "nucdata/element_table.h"
#include "platform/ProfileFile.h"
#include "settings/compound_ini.h"
#include "settings/ini_values.h"

#include <cmath>

namespace zefo {

namespace {

constexpr const char* kTwinsolSection = "twinsol";
constexpr const char* kTwinsolPlotSection = "plot_options";
constexpr const char* kTwinsolAbsorberSection = "absorber";
constexpr const char* kTwinsolBeamKeys[6] = {"X", "T", "Y", "P", "L", "D"};
// The defaults of a new system, which repaired values go back to.
constexpr double kTwinsolDefaultMaxDistance_m = 7.4;
constexpr double kTwinsolDefaultStep_m = 0.002;
constexpr double kTwinsolSmallestStep_m = 1e-5;   // the floor the utility's step cell has too
constexpr double kTwinsolShortestRange_m = 0.0005;  // prints as 0.001 with the range's three decimals
constexpr double kTwinsolSmallestRadius_m = 5e-5;   // prints as 0.0001 with the radius's four decimals
constexpr int kTwinsolMaxN = 400;                 // above any nucleus of the mass tables
constexpr int kTwinsolLastPlotCoordinate = 5;

std::string twinsolSolenoidSection(int i) { return StringPrintf("%s_%d", "solenoid", i + 1); }
std::string twinsolElectrodeSection(int i) { return twinsolSolenoidSection(i) + "_electrode"; }

// The readers below take the present value as default; a value that is no finite number keeps it.
double twinsolNumber(const ProfileFile& file, std::string_view section, std::string_view key, double present)
{
    const double v = ReadIniDouble(file, section, key, present);
    return std::isfinite(v) ? v : present;
}

// A length or radius: negative (or no number) becomes the default of a new system.
double twinsolLength(const ProfileFile& file, std::string_view section, std::string_view key, double present,
                     double fallback)
{
    const double v = ReadIniDouble(file, section, key, present);
    return std::isfinite(v) && v >= 0.0 ? v : fallback;
}

bool twinsolFlag(const ProfileFile& file, std::string_view section, std::string_view key, bool present)
{
    return file.getInt(section, key, present ? 1 : 0) != 0;
}

void twinsolReadSolenoid(const ProfileFile& file, int i, o_solenoid& s)
{
    const o_solenoid fresh;   // the defaults of a new solenoid
    const std::string sec = twinsolSolenoidSection(i);
    s.UseSolenoid = twinsolFlag(file, sec, "UseSolenoid", s.UseSolenoid);
    s.Direct = file.getInt(sec, "Direct", s.Direct) < 0 ? -1 : 1;
    s.Current = twinsolNumber(file, sec, "Current", s.Current);
    s.BfieldMax = twinsolNumber(file, sec, "BfieldMax", s.BfieldMax);
    s.state = file.getInt(sec, "state", s.state) != 0 ? 1 : 0;
    s.UseGas = twinsolFlag(file, sec, "UseGas", s.UseGas);
    s.Bore = twinsolLength(file, sec, "Bore", s.Bore, fresh.Bore);
    s.CoilLength = twinsolLength(file, sec, "CoilLength", s.CoilLength, fresh.CoilLength);
    // The effective radius divides the field's expansion on the axis: it has to be above 0, also as the
    // file holds it ("%.4f").
    s.EffRadius = twinsolLength(file, sec, "EffRadius", s.EffRadius, fresh.EffRadius);
    if (!(s.EffRadius >= kTwinsolSmallestRadius_m))
        s.EffRadius = fresh.EffRadius;
    s.FirstHalf = twinsolLength(file, sec, "FirstHalf", s.FirstHalf, fresh.FirstHalf);
    s.SecondHalf = twinsolLength(file, sec, "SecondHalf", s.SecondHalf, fresh.SecondHalf);
    s.LengthDraw = twinsolLength(file, sec, "LengthDraw", s.LengthDraw, fresh.LengthDraw);
    s.MAconstant = twinsolNumber(file, sec, "MAconstant", s.MAconstant);

    const std::string esec = twinsolElectrodeSection(i);
    o_electrode& e = s.electrode;
    e.Use = twinsolFlag(file, esec, "Use", e.Use);
    e.Radius_in = twinsolLength(file, esec, "Radius_in", e.Radius_in, fresh.electrode.Radius_in);
    e.Radius_out = twinsolLength(file, esec, "Radius_out", e.Radius_out, fresh.electrode.Radius_out);
    e.Voltage_in = twinsolNumber(file, esec, "Voltage_in", e.Voltage_in);
    e.Voltage_out = twinsolNumber(file, esec, "Voltage_out", e.Voltage_out);
    e.El_length = twinsolLength(file, esec, "El_length", e.El_length, fresh.electrode.El_length);
    e.Center = twinsolNumber(file, esec, "Center", e.Center);
}

void twinsolWriteSolenoid(ProfileFile& file, int i, const o_solenoid& s)
{
    const std::string sec = twinsolSolenoidSection(i);
    file.setString(sec, "UseSolenoid", StringPrintf("%d", s.UseSolenoid ? 1 : 0));
    file.setString(sec, "Direct", StringPrintf("%d", s.Direct));
    file.setString(sec, "Current", StringPrintf("%.4f", s.Current));
    file.setString(sec, "BfieldMax", StringPrintf("%.4f", s.BfieldMax));
    file.setString(sec, "state", StringPrintf("%d", s.state));
    file.setString(sec, "UseGas", StringPrintf("%d", s.UseGas ? 1 : 0));
    file.setString(sec, "Bore", StringPrintf("%.4f", s.Bore));
    file.setString(sec, "CoilLength", StringPrintf("%.4f", s.CoilLength));
    file.setString(sec, "EffRadius", StringPrintf("%.4f", s.EffRadius));
    file.setString(sec, "FirstHalf", StringPrintf("%.4f", s.FirstHalf));
    file.setString(sec, "SecondHalf", StringPrintf("%.4f", s.SecondHalf));
    file.setString(sec, "LengthDraw", StringPrintf("%.3f", s.LengthDraw));
    file.setString(sec, "MAconstant", StringPrintf("%.4g", s.MAconstant));

    const std::string esec = twinsolElectrodeSection(i);
    const o_electrode& e = s.electrode;
    file.setString(esec, "Use", StringPrintf("%d", e.Use ? 1 : 0));
    file.setString(esec, "Radius_in", StringPrintf("%.4f", e.Radius_in));
    file.setString(esec, "Radius_out", StringPrintf("%.4f", e.Radius_out));
    file.setString(esec, "Voltage_in", StringPrintf("%.4f", e.Voltage_in));
    file.setString(esec, "Voltage_out", StringPrintf("%.4f", e.Voltage_out));
    file.setString(esec, "El_length", StringPrintf("%.4f", e.El_length));
    file.setString(esec, "Center", StringPrintf("%.4f", e.Center));
}

void twinsolReadBeam(const ProfileFile& file, std::string_view section, BEAM& beam)
{
    for (int c = 0; c < 6; ++c)
        beam(c, 0) = twinsolNumber(file, section, kTwinsolBeamKeys[c], beam(c, 0));
}

void twinsolWriteBeam(ProfileFile& file, std::string_view section, const BEAM& beam)
{
    for (int c = 0; c < 6; ++c)
        file.setString(section, kTwinsolBeamKeys[c], StringPrintf("%.4f", beam(c, 0)));
}

// The projectile made anew from its nucleus, energy and intensity (pps); a nucleus outside the element
// table, a charge outside 1..Z or an energy or intensity not above 0 keep the present ones.
void twinsolReadProjectile(const ProfileFile& file, Cproj& particle)
{
    int Z = file.getInt("projectile", "Z", particle.GetZ());
    int N = file.getInt("projectile", "N", particle.GetN());
    int Q = file.getInt("projectile", "Q", particle.GetQ());
    if (Z < 1 || Z > kMaxZ || N < 0 || N > kTwinsolMaxN || Q < 1 || Q > Z) {
        Z = particle.GetZ();
        N = particle.GetN();
        Q = particle.GetQ();
    }
    double energy = twinsolNumber(file, "projectile", "Energy", particle.GetEnergy());
    if (energy <= 0.0)
        energy = particle.GetEnergy();
    const double present = particle.GetIntensity(Cproj::kPps);
    double intensity = twinsolNumber(file, "projectile", "Intensity", present);
    if (intensity <= 0.0)
        intensity = present;
    particle.Assign(Cproj(Z, N, Q, energy, intensity, Cproj::kPps));
}

} // namespace

std::filesystem::path TwinsolFullPath(const std::filesystem::path& name, const std::filesystem::path& folder)
{
    return name.has_root_path() ? name : folder / name;
}

bool ReadTwinsolFile(G_twinsol& system, TwinsolPlotOptions& options, const std::filesystem::path& path)
{
    std::error_code ec;
    ProfileFile file;
    // A missing file would load as empty: it counts as one that cannot be opened.
    if (!std::filesystem::is_regular_file(path, ec) || !file.load(path))
        return false;

    system.MiddleAbsorber = twinsolFlag(file, kTwinsolSection, "MiddleAbsorber", system.MiddleAbsorber);
    // The soft-edge flag is written "EdgeCorrection"; older files name it "ParSolenoid".
    const char* edgeKey = file.hasKey(kTwinsolSection, "EdgeCorrection") ? "EdgeCorrection" : "ParSolenoid";
    system.EdgeCorrection = twinsolFlag(file, kTwinsolSection, edgeKey, system.EdgeCorrection);
    // A range the file would hold as 0 ("%.3f") is no range either.
    system.MaxDistance = twinsolNumber(file, kTwinsolSection, "MaxDistance", system.MaxDistance);
    if (!(system.MaxDistance >= kTwinsolShortestRange_m))
        system.MaxDistance = kTwinsolDefaultMaxDistance_m;
    system.Step = twinsolNumber(file, kTwinsolSection, "Step", system.Step);
    if (!(system.Step > 0.0))
        system.Step = kTwinsolDefaultStep_m;
    if (system.Step < kTwinsolSmallestStep_m)
        system.Step = kTwinsolSmallestStep_m;

    for (int i = 0; i < o_twinsol::kSolenoids; ++i)
        twinsolReadSolenoid(file, i, system.solenoid[static_cast<std::size_t>(i)]);

    twinsolReadProjectile(file, system.particle);
    twinsolReadBeam(file, "beam_sigma", system.beamSigmas);
    twinsolReadBeam(file, "beam_ray", system.initialRay);

    // The plot options fall back to fixed values, not to the present ones.
    const TwinsolPlotOptions fixed;
    options.TransportBeamSigma = file.getInt(kTwinsolPlotSection, "TransportBeamSigma", fixed.TransportBeamSigma);
    options.TransportBeamRay = file.getInt(kTwinsolPlotSection, "TransportBeamRay", fixed.TransportBeamRay);
    options.RayTrace = file.getInt(kTwinsolPlotSection, "RayTrace", fixed.RayTrace);
    options.ScratchFileData = file.getInt(kTwinsolPlotSection, "ScratchFileData", fixed.ScratchFileData);
    options.ComboSelectPos = file.getInt(kTwinsolPlotSection, "ComboSelectPos", fixed.ComboSelectPos);
    if (options.ComboSelectPos < 0 || options.ComboSelectPos > kTwinsolLastPlotCoordinate)
        options.ComboSelectPos = fixed.ComboSelectPos;

    const double distance = twinsolNumber(file, kTwinsolAbsorberSection, "Distance", system.absorberPosition);
    system.absorberPosition = distance >= 0.0 ? distance : o_solenoid().GetTotalLength();
    system.ZmQ = file.getInt(kTwinsolAbsorberSection, "ZmQ", system.ZmQ);
    if (file.hasKey(kTwinsolAbsorberSection, "detector")) {
        ReadCompoundFromIni(file, kTwinsolAbsorberSection, system.absorber, "");
        const double t = system.absorber.GetThickness();
        if (!std::isfinite(t) || t < 0.0)
            system.absorber.SetThickness(0.0, system.absorber.UnitIndex());
    }
    system.UpdateOffsets();
    return true;
}

std::string TwinsolFileText(const G_twinsol& system, const TwinsolPlotOptions& options)
{
    ProfileFile file;
    file.setString(kTwinsolSection, "MiddleAbsorber", StringPrintf("%d", system.MiddleAbsorber ? 1 : 0));
    file.setString(kTwinsolSection, "EdgeCorrection", StringPrintf("%d", system.EdgeCorrection ? 1 : 0));
    file.setString(kTwinsolSection, "MaxDistance", StringPrintf("%.3f", system.MaxDistance));
    file.setString(kTwinsolSection, "Step", StringPrintf("%.3g", system.Step));
    for (int i = 0; i < o_twinsol::kSolenoids; ++i)
        twinsolWriteSolenoid(file, i, system.solenoid[static_cast<std::size_t>(i)]);

    const Cproj& p = system.particle;
    file.setString("projectile", "Z", StringPrintf("%d", p.GetZ()));
    file.setString("projectile", "N", StringPrintf("%d", p.GetN()));
    file.setString("projectile", "Q", StringPrintf("%d", p.GetQ()));
    file.setString("projectile", "Energy", StringPrintf("%.4f", p.GetEnergy()));
    file.setString("projectile", "Intensity", StringPrintf("%.4g", p.GetIntensity(Cproj::kPps)));
    twinsolWriteBeam(file, "beam_sigma", system.beamSigmas);
    twinsolWriteBeam(file, "beam_ray", system.initialRay);

    file.setString(kTwinsolPlotSection, "TransportBeamSigma", StringPrintf("%d", options.TransportBeamSigma));
    file.setString(kTwinsolPlotSection, "TransportBeamRay", StringPrintf("%d", options.TransportBeamRay));
    file.setString(kTwinsolPlotSection, "RayTrace", StringPrintf("%d", options.RayTrace));
    file.setString(kTwinsolPlotSection, "ScratchFileData", StringPrintf("%d", options.ScratchFileData));
    file.setString(kTwinsolPlotSection, "ComboSelectPos", StringPrintf("%d", options.ComboSelectPos));

    file.setString(kTwinsolAbsorberSection, "Distance", StringPrintf("%.4f", system.absorberPosition));
    file.setString(kTwinsolAbsorberSection, "ZmQ", StringPrintf("%d", system.ZmQ));
    WriteCompoundToIni(file, kTwinsolAbsorberSection, system.absorber);
    return file.text();
}

int WriteTwinsolFile(const G_twinsol& system, const TwinsolPlotOptions& options, const std::filesystem::path& path,
                     std::string* error)
{
    ProfileFile file;
    file.setText(TwinsolFileText(system, options));
    std::string why;
    if (!file.save(path, &why)) {
        if (error)
            *error = "Two-solenoid system \"" + path.string() + "\" was not written: " + why;
        return -1;
    }
    return 1;
}

} // namespace zefo
