/*
 * Builds a text table that sets several width and velocity models side by side for one fragment,
 * and writes it to disk. The first three data lines combine a velocity ratio, a momentum width and
 * a peak shift from the model services. The last three run the convolution once per mode. That
 * mode is passed through the shared options record rather than as an argument, so the record
 * changes while the text is being built and is restored at scope end.
 */
#include "dialogs/mechanism/velocity_file.h"

#include "base/missing_value.h"
#include "base/number_text.h"
#include "dialogs/mechanism/FragmentationModel.h"
#include "dialogs/mechanism/fragment_model_services.h"
#include "nucdata/Cproj.h"
#include "nucdata/kinematics.h"
#include "options/Options.h"
#include "platform/AtomicFile.h"

#include <utility>

namespace zefo {

namespace {

// Gives a setting back its value when the scope ends.
class RestoreOnExit {
public:
    // The value is kept at construction, so the guard must exist before the first change; the
    // destructor also restores it when a model call throws.
    explicit RestoreOnExit(int& setting) : m_setting(setting), m_kept(setting) {}
    ~RestoreOnExit() { m_setting = m_kept; }
    RestoreOnExit(const RestoreOnExit&) = delete;
    RestoreOnExit& operator=(const RestoreOnExit&) = delete;

private:
    int& m_setting;
    int m_kept;
};

// The width number is passed to MomentumWidth and also selects which velocity ratio goes with it.
struct ModelPair {
    const char* names;
    int width;
};

} // namespace

std::string VelocityFileText(const FragmentationReaction& reaction, Options& options, FragmentModelServices& models)
{
    std::string text = FragmentationReactionText(reaction) + "\n\n" + kVelocityFileHeader;
    const Celement& fragment = reaction.fragment;
    const double E = reaction.projectile ? reaction.projectile->GetEnergy() : 0.0;
    const double gamma = GammaFromEnergyPerNucleon(E);
    const double alpha = options.option.Momentum_Asymmetry;

    constexpr ModelPair kPairs[] = {{"Borrel\tGoldhaber", 0}, {"DJM\tDJM", 1}, {"Rami\tFriedman", 2}};
    for (const ModelPair& pair : kPairs) {
        const double mean = pair.width == 0   ? models.VelocityRatio(fragment, 1, false)
                            : pair.width == 1 ? models.MorrisseyRatio(fragment)
                                              : models.RamiRatio(fragment);
        const double sigma = models.MomentumWidth(fragment, pair.width, true, reaction.fragmentIsBeam);
        // The peak shift is computed from the width multiplied by gamma, not from the plain one.
        const double sigmaG = sigma * gamma;
        const double peak = mean + models.PeakShift(fragment, sigmaG);
        // Alpha is a percentage: with alpha 10 and sigmaG 200 the left width is 220 and the right
        // 180, so their mean stays 200.
        text += StringPrintf("\n%s\t %.4f\t%.4f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f", pair.names, mean, peak, sigma, sigmaG,
                             (1.0 + alpha / 100.0) * sigmaG, (1.0 - alpha / 100.0) * sigmaG, alpha);
    }

    const RestoreOnExit keepMode(options.option.Convolution_Method);
    constexpr const char* kConvolutionNames[] = {"Convol\tQg", "Convol\tdS", "Convol\tQg+dS"};
    for (int mode = 0; mode < 3; ++mode) {
        options.option.Convolution_Method = mode;
        const ConvolutionResult r = models.Convolution(fragment);
        const double sum = r.leftSigma + r.rightSigma;
        // Inverse of the alpha formula above: widths 220 and 180 give 100 * (440 / 400 - 1) = 10.
        // A sum of zero yields the missing value instead of a division by zero.
        const double asymmetry = sum > 0.0 ? 100.0 * (2.0 * r.leftSigma / sum - 1.0) : double(kMissingValue);
        // Here r.sigma already fills the gamma column, so it is divided by gamma to fill the plain
        // one.
        text += StringPrintf("\n%s\t %.4f\t%.4f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f", kConvolutionNames[mode],
                             r.meanVelocityRatio, r.peakVelocityRatio, r.sigma / gamma, r.sigma, r.leftSigma,
                             r.rightSigma, asymmetry, r.slopeEnergy);
    }
    return text;
}

Result<std::filesystem::path> WriteVelocityFile(const std::filesystem::path& path,
                                                const FragmentationReaction& reaction, Options& options,
                                                FragmentModelServices& models)
{
    // The text is complete before the file is touched, so the options are already restored when a
    // write fails.
    const std::string text = VelocityFileText(reaction, options, models);
    std::string error;
    if (!WriteFileAtomically(path, text, &error))
        return {std::nullopt, {1, "The file " + path.string() + " cannot be written: " + error}};
    return {path, {}};
}

std::filesystem::path DefaultVelocityFilePath(const std::filesystem::path& resultsFolder,
                                              const FragmentationReaction& reaction)
{
    return resultsFolder / (reaction.fragment.Name() + ".velocity");
}

} // namespace zefo
