#include "utilities/twinsol_file.h"

#include "beamline/G_twinsol.h"

namespace zefo {

std::filesystem::path TwinsolFullPath(const std::filesystem::path& name, const std::filesystem::path& folder)
{
    return name.has_root_path() ? name : folder / name;
}

bool ReadTwinsolFile(G_twinsol&, TwinsolPlotOptions&, const std::filesystem::path&) { return false; }
std::string TwinsolFileText(const G_twinsol&, const TwinsolPlotOptions&) { return {}; }
int WriteTwinsolFile(const G_twinsol&, const TwinsolPlotOptions&, const std::filesystem::path&, std::string*)
{
    return -1;
}

} // namespace zefo
