#include "dialogs/fission/FissionBarrierPanel.h"

#include "base/number_text.h"
#include "nucdata/Celement.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "options/options_in_force.h"

#include <utility>

namespace zefo {

namespace {

constexpr const char* kBlank = " ";
constexpr const char* kNoBarrier = "-";

// The leading number of at most the cell's characters; 0 when none starts there.
double cellNumber(const std::string& text)
{
    return ParseLeadingDouble(text.substr(0, FissionBarrierPanel::kCellLength).c_str());
}

int cellInteger(const std::string& text)
{
    return static_cast<int>(ParseLeadingLong(text.substr(0, FissionBarrierPanel::kCellLength).c_str()));
}

} // namespace

FissionBarrierPanel::FissionBarrierPanel(Options& options, BarrierModels models)
    : m_options(options),
      m_models(std::move(models)),
      m_kept(current()),
      m_Lx(options.calculators.BarrierAngularMomentum)
{
}

FissionBarrierPanel::Kept FissionBarrierPanel::current() const
{
    const s_option& o = m_options.option;
    return {o.FissionBarrier_Factor,         o.FissionBarrier_OddEven,
            o.FissionBarrier_Shell,          o.FissionBarrier_InOutMax,
            m_options.values.FissionBarrier_DeltaOddEven_N, m_options.values.FissionBarrier_DeltaOddEven_Z};
}

std::string FissionBarrierPanel::LxText() const { return StringPrintf("%d", m_Lx); }

std::string FissionBarrierPanel::FactorText() const
{
    return StringPrintf("%.3f", m_options.option.FissionBarrier_Factor);
}

std::string FissionBarrierPanel::DeltaNText() const
{
    return StringPrintf("%.2f", m_options.values.FissionBarrier_DeltaOddEven_N);
}

std::string FissionBarrierPanel::DeltaZText() const
{
    return StringPrintf("%.2f", m_options.values.FissionBarrier_DeltaOddEven_Z);
}

BarrierInfo FissionBarrierPanel::UpdateBarrierInfo(const Celement& nucleus)
{
    const int A = nucleus.GetA(), Z = nucleus.GetZ();
    const BarFitValues fit = m_models.barFit(A, Z, m_Lx);
    m_zivevVanishingL = fit.vanishingL;
    m_rotatingVanishingL = m_models.rotatingVanishingL(A, Z);
    const bool fitValid = fit.barrier > 0.0;

    BarrierInfo info;
    for (int m = 0; m < kBarrierModelCount; ++m) {
        const double b = m_models.barrier(nucleus, 0, m);
        info.atZero[static_cast<std::size_t>(m)] = b > 0.0 ? FormatNumber("%.2f", b) : kNoBarrier;
    }
    info.zivevAtLx = fit.barrier < 0.0 ? kBlank : FormatNumber("%.2f", m_models.barrier(nucleus, m_Lx, 0));
    info.rotatingAtLx = FormatNumber("%.2f", m_models.barrier(nucleus, m_Lx, 1));
    info.zivevGroundState = fitValid ? FormatNumber("%.2f", fit.groundState) : kBlank;
    info.vanishingL = StringPrintf("%.0f", m_zivevVanishingL > 0.0 ? m_zivevVanishingL : m_rotatingVanishingL);
    info.versusLEnabled = m_zivevVanishingL > 0.0 || m_rotatingVanishingL > 0.0;
    info.rotatingGroundState = FormatNumber("%.2f", m_models.rotatingYrast(A, Z, m_Lx));
    info.deltasEnabled = m_options.option.FissionBarrier_OddEven == 1;
    info.modelZeroCaption = fitValid ? FissionBarrierModelNames()[0] : std::string(kModelZeroInvalid);
    info.infoCaption = fitValid ? kZivevInfo : kVadovInfo;
    return info;
}

void FissionBarrierPanel::FactorChanged(const std::string& text)
{
    m_options.option.FissionBarrier_Factor = cellNumber(text);
}

void FissionBarrierPanel::AngularMomentumChanged(const std::string& text)
{
    m_Lx = cellInteger(text);
    m_options.calculators.BarrierAngularMomentum = m_Lx;
}

void FissionBarrierPanel::DeltasChanged(const std::string& neutrons, const std::string& protons)
{
    m_options.values.FissionBarrier_DeltaOddEven_N = cellNumber(neutrons);
    m_options.values.FissionBarrier_DeltaOddEven_Z = cellNumber(protons);
}

void FissionBarrierPanel::CorrectionsSwitched(bool shell, bool oddEven)
{
    m_options.option.FissionBarrier_Shell = shell ? 1 : 0;
    m_options.option.FissionBarrier_OddEven = oddEven ? 1 : 0;
}

void FissionBarrierPanel::TableChoiceChanged(int k)
{
    if (k >= 0 && k <= 2)
        m_options.option.FissionBarrier_InOutMax = k;
}

void FissionBarrierPanel::Ok(int model, int fallbackModel, bool makeDefault)
{
    if (model >= 0 && model < kBarrierModelCount)
        m_options.option.FissionBarrier_Mode = model;
    if (fallbackModel >= 0 && fallbackModel <= 2)
        m_options.option.FissionBarrier_ModeForUser = fallbackModel;
    if (makeDefault)
        MarkOptionGroupChanged(m_options, kOptionGroup);
}

void FissionBarrierPanel::Cancel()
{
    s_option& o = m_options.option;
    o.FissionBarrier_Factor = m_kept.factor;
    o.FissionBarrier_OddEven = m_kept.oddEven;
    o.FissionBarrier_Shell = m_kept.shell;
    o.FissionBarrier_InOutMax = m_kept.inOutMax;
    m_options.values.FissionBarrier_DeltaOddEven_N = m_kept.deltaN;
    m_options.values.FissionBarrier_DeltaOddEven_Z = m_kept.deltaZ;
}

} // namespace zefo
