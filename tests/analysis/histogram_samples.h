#pragma once
// One small valid spectrum file of every format, written through the program's own writers: the
// fixtures of the spectrum file tests and the seeds of the spectrum file fuzz target.
#include "analysis/histogram_record.h"

#include <ctime>
#include <filesystem>
#include <vector>

namespace zefo::test {

struct SpectrumSample {
    int dimension = 2, kind = 0;
    std::filesystem::path path;
};

// A fixed clock for run headers: 11-12-2024 14:05:33.
std::tm SampleClock();

// A run header for spectrum on the sample clock, with the geometry's sizes and ranges stored.
RunHeader SampleRunHeader(const G_spectre& spectrum, const SpectrumGeometry& geometry);

// Writes the samples into folder: 2-D kinds 0-6, then 1-D kinds 0-5. The two-dimensional ones hold the
// 3 x 2 spectrum {0, 5, 0 / 7, 1, 0}.
std::vector<SpectrumSample> WriteSpectrumSamples(const std::filesystem::path& folder);

} // namespace zefo::test
