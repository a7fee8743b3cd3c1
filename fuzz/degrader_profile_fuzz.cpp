// Degrader profiles (curved degrader and custom shape files, also embedded in documents): read, take the
// profile (SetThickness), save, read back. A save rounds to the printed digits; after one save a save must
// read back exactly, and a profile the writer accepts must read back.
#include "fuzz_support.h"

#include "beamline/CurvedProfile.h"
#include "beamline/CustomShape.h"
#include "numerics/distribution.h"

#include <cmath>
#include <cstdio>

using namespace zefo;

namespace {

void roundTrip(CurvedProfileBase& profile, const std::filesystem::path& in)
{
    if (profile.LoadFromFile(in.c_str()) != CurvedProfileBase::kRead)
        return;
    CurvedProfileBase::LoadMessage(CurvedProfileBase::kRead);
    const auto a = fuzz::Scratch() / "a.profile";
    const auto b = fuzz::Scratch() / "b.profile";
    const int saved = profile.SaveToFile(a.c_str());
    if (saved == CurvedProfileBase::kNotSavable) {
        profile.SetThickness(profile.thickness_um());
        return;
    }
    fuzz::Require(saved == CurvedProfileBase::kRead, "profile: the save failed");
    CustomShape second;
    fuzz::Require(second.LoadFromFile(a.c_str()) == CurvedProfileBase::kRead,
                  "profile: its own save was refused");
    const int n = profile.thicknessDistribution()->GetNumberOfBins();
    fuzz::Require(second.thicknessDistribution()->GetNumberOfBins() == n, "profile: points lost by a save");
    // Thickness and height are printed with 4 decimals, the slope with 5 significant digits.
    const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-4 * (1.0 + std::fabs(a)); };
    for (int i = 0; i <= n; ++i) {
        const bool same =
            near(second.thicknessDistribution()->GetBin(i), profile.thicknessDistribution()->GetBin(i)) &&
            near(second.heightDistribution()->GetBin(i), profile.heightDistribution()->GetBin(i)) &&
            near(second.slopeDistribution()->GetBin(i), profile.slopeDistribution()->GetBin(i));
        fuzz::Require(same, "profile: a point changed by a save");
    }
    for (int i = 0; i < CurvedProfileBase::kTextCount; ++i)
        fuzz::Require(second.GetText(i) != nullptr, "profile: a text lost by a save");
    fuzz::Require(second.SaveToFile(b.c_str()) == CurvedProfileBase::kRead,
                  "profile: the second save failed");
    CustomShape third;
    fuzz::Require(third.LoadFromFile(b.c_str()) == CurvedProfileBase::kRead &&
                      third.SaveToFile(a.c_str()) == CurvedProfileBase::kRead,
                  "profile: the third round failed");
    fuzz::Require(fuzz::ReadBytes(a) == fuzz::ReadBytes(b), "profile: a second save differs");
    // The owner takes the profile: the scaling and the wedge angle.
    profile.SetThickness(profile.thickness_um());
    profile.SetRange(profile.offset_mm(), profile.extent_mm());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "in.profile", data, size);
    CurvedProfile curved;
    roundTrip(curved, in);
    // Embedded in a document: read from an open file, which the reader leaves after the last point.
    if (std::FILE* file = std::fopen(in.c_str(), "rb")) {
        CustomShape custom;
        if (custom.LoadFromFile(nullptr, file) == CurvedProfileBase::kRead)
            custom.SetThickness(-custom.thickness_um());
        std::fclose(file);
    }
    return 0;
}
