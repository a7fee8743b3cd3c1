#pragma once
// The statistics of an evaporation input list (".csev"): how many initial excited nuclei it holds, their
// summed cross section, the range of their N and Z and the cross-section weighted means. The rows are read
// by the list rules of reactions/evaporation/csev_rows.h with the shape column as a plain integer.
#include "calculators/pickup_channels.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zefo {

struct CsevListStatistics {
    s_pickup_statistics statistics;
    bool read = false;                   // the file could be opened (it may hold no row)
    std::string error;                   // why it could not, naming the file
    std::vector<std::string> problems;   // "line <n>: <why>" for each data row left out
};

CsevListStatistics CsevStatistics(const std::filesystem::path& path);

} // namespace zefo
