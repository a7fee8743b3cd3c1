#include "utilities/o_isol_catcher.h"

#include "base/file_support.h"
#include "base/number_text.h"
#include "base/text_lines.h"
#include "numerics/distribution2.h"

#include <cstring>
#include <utility>

namespace zefo {

namespace {
constexpr std::size_t kExcitationLineLimit = 199;   // characters of a line that are read
constexpr double kWordValue = -777.0;               // what a word reads as in place of a number

template <typename Make>
std::array<Compound, o_isol_catcher::kLayers> makeLayers(Make make)
{
    return {make(), make(), make(), make(), make(), make()};
}

bool sameExcitation(const distribution2* a, const distribution2* b)
{
    if (!a || !b)
        return a == b;
    const int n = a->GetNumberOfBins();
    if (n != b->GetNumberOfBins())
        return false;
    for (int i = 0; i <= n; ++i)
        if (a->GetGridX(i) != b->GetGridX(i) || a->GetBin(i) != b->GetBin(i))
            return false;
    return true;
}
} // namespace

o_isol_catcher::o_isol_catcher(const LayerDefaults& defaults)
    : projectile(3, 4, 3, 35.0, 1.0, Cproj::kPnA),
      fragment(2, 4, -1, 1),
      target(defaults, 4, 2.0, 4),
      catcher(defaults, 6, 10.0, 4),
      emittance(1.0, 5.0, 1.0, 5.0, 0.0, 0.1),
      layers(makeLayers([&] { return Compound(defaults, 6, 0.0, 3); }))
{
}

o_isol_catcher::o_isol_catcher(const o_isol_catcher& other)
    : projectile(other.projectile), fragment(other.fragment), target(other.target), catcher(other.catcher),
      layers(other.layers)
{
    Assign(other);
}

o_isol_catcher& o_isol_catcher::operator=(const o_isol_catcher& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

o_isol_catcher::~o_isol_catcher() = default;

bool o_isol_catcher::operator==(const o_isol_catcher& other) const
{
    const auto sameNucleus = [](const Celement& a, const Celement& b) {
        return a.GetZ() == b.GetZ() && a.GetN() == b.GetN() && a.GetQ() == b.GetQ();
    };
    return sourceTargetDistance == other.sourceTargetDistance &&
           targetCatcherDistance == other.targetCatcherDistance && targetRadius == other.targetRadius &&
           catcherRadius1 == other.catcherRadius1 && catcherRadius2 == other.catcherRadius2 &&
           sameNucleus(projectile, other.projectile) && projectile.GetEnergy() == other.projectile.GetEnergy() &&
           projectile.GetIntensityUnit() == other.projectile.GetIntensityUnit() &&
           projectile.GetIntensityValue() == other.projectile.GetIntensityValue() &&
           sameNucleus(fragment, other.fragment) && target == other.target && catcher == other.catcher &&
           emittance == other.emittance && place == other.place && plot == other.plot &&
           minimumSize == other.minimumSize && layers == other.layers && layerUsed == other.layerUsed &&
           reaction == other.reaction && crossSectionSource == other.crossSectionSource &&
           m_fileName == other.m_fileName && m_excitationPoints == other.m_excitationPoints &&
           sameExcitation(m_excitation.get(), other.m_excitation.get());
}

void o_isol_catcher::Assign(const o_isol_catcher& other)
{
    if (this == &other)
        return;
    sourceTargetDistance = other.sourceTargetDistance;
    targetCatcherDistance = other.targetCatcherDistance;
    targetRadius = other.targetRadius;
    catcherRadius1 = other.catcherRadius1;
    catcherRadius2 = other.catcherRadius2;
    projectile.Assign(other.projectile);
    fragment.Assign(other.fragment);
    target.Assign(other.target);
    catcher.Assign(other.catcher);
    emittance = other.emittance;
    place = other.place;
    plot = other.plot;
    minimumSize = other.minimumSize;
    reaction = other.reaction;
    crossSectionSource = other.crossSectionSource;
    SetExcitationFileName(other.GetExcitationFileName());
    layerUsed = other.layerUsed;
    for (int i = 0; i < kLayers; ++i)
        layers[static_cast<std::size_t>(i)].Assign(other.layers[static_cast<std::size_t>(i)]);
    if (other.m_excitation) {
        m_excitation = std::make_unique<distribution2>(*other.m_excitation);
        m_excitationPoints = other.m_excitationPoints;
    }
}

int o_isol_catcher::SetExcitationFileName(const char* name)
{
    m_excitation.reset();
    m_excitationPoints = 0;
    if (!name) {
        m_fileName.reset();
        return 0;
    }
    m_fileName.emplace(name);
    return 1;
}

int o_isol_catcher::LoadExcitationFunction(std::string_view crossSectionsFolder)
{
    m_excitation.reset();
    m_excitationPoints = 0;
    if (!m_fileName)
        return kExcitationCannotOpen;
    std::string path = *m_fileName;
    MakeFullPath(path, crossSectionsFolder);
    if (!OpenTextFile(path))
        return kExcitationCannotOpen;

    const int rows = ReadExcitationFile(0, path.c_str());
    if (rows < 0)
        return rows;
    if (rows < 2)
        return kExcitationTooFewRows;
    // The row count comes from lines actually read, so the function never outgrows the file.
    return fillPass(path, rows);
}

int o_isol_catcher::fillPass(const std::string& path, int rows)
{
    m_excitation = std::make_unique<distribution2>(0.0, 1.0, rows - 1);
    m_excitationPoints = rows;
    const int filled = ReadExcitationFile(1, path.c_str());
    if (filled == rows) {
        m_excitation->SyncRange();
        return kExcitationLoaded;
    }
    // The file changed between the passes: a half-filled function is not kept.
    m_excitation.reset();
    m_excitationPoints = 0;
    return filled > 0 ? kExcitationCountChanged : filled - 200;
}

int o_isol_catcher::ReadExcitationFile(int pass, const char* fullPath)
{
    if (!fullPath)
        return kExcitationCannotOpen;
    FileHandle in = OpenTextFile(fullPath);
    if (!in)
        return kExcitationCannotOpen;
    TextLineReader lines(in.get(), kExcitationLineLimit);
    distribution2* store = pass == 1 ? m_excitation.get() : nullptr;
    const int storeLimit = store ? store->GetNumberOfBins() : -1;

    int rows = 0;
    bool lastWithoutBreak = false;
    for (std::string line; lines.next(line);) {
        lastWithoutBreak = !lines.endedByLineEnd();
        if (!line.empty() && (line[0] == '!' || line[0] == ';'))
            continue;
        double x = 0.0, y = 0.0;
        const char* pos = ReadDoubleToken(x, line.c_str());
        if (!pos)
            return kExcitationWrongData;   // one number or none: no second column
        ReadDoubleToken(y, pos);
        if (y == kWordValue)
            return kExcitationWrongData;
        if (store && rows <= storeLimit)
            store->SetPoint(rows, x, y);
        ++rows;
    }
    // A last line without a line break ends the pass well whatever the count (the caller then asks for
    // two rows); an end right after a line break needs two rows here.
    if (lines.failed())
        return kExcitationReadError;
    if (lastWithoutBreak)
        return rows;
    return rows >= 2 ? rows : kExcitationReadError;
}

const char* o_isol_catcher::ExcitationMessage(int code)
{
    switch (code) {
    case kExcitationCannotOpen: return "File  open error!\nCheck path";
    case kExcitationReadError: return "File reading error";
    case kExcitationWrongData: return "wrong data";
    case kExcitationTooFewRows: return "wrong \"number of rows\" value";
    default: return code < kExcitationTooFewRows ? "The file changed while it was read." : "";
    }
}

} // namespace zefo
