#include "histogram_samples.h"

#include "analysis/histogram_record.h"
#include "support/test_support.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace zefo::test {

std::tm SampleClock()
{
    std::tm t{};
    t.tm_mday = 11;
    t.tm_mon = 11;      // December
    t.tm_year = 124;    // 2024
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 33;
    return t;
}

RunHeader SampleRunHeader(const G_spectre& spectrum, const SpectrumGeometry& g)
{
    RunHeader h;
    int counter = 12;
    MakeRunHeader(h, spectrum, SampleClock(), counter);
    SetRunHeaderGeometry(h, g, spectrum.Dimension());
    return h;
}

namespace {

void Check(bool ok, const std::string& what)
{
    if (!ok)
        throw std::runtime_error("spectrum sample not written: " + what);
}

void WriteBinary(G_spectre& spectrum, const SpectrumGeometry& g, const std::vector<float>& cells)
{
    std::string error;
    Check(spectrum.CreateCells(SampleRunHeader(spectrum, g), g, &error) == 0, error);
    int offset = 0;
    Check(spectrum.WriteCells(cells.data(), static_cast<long>(cells.size()), offset, &error) > 0, error);
    Check(spectrum.CommitCells(&error) == 0, error);
}

} // namespace

std::vector<SpectrumSample> WriteSpectrumSamples(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    const SpectrumGeometry grid{3, 2, 0.0, 2.0, 0.0, 1.0, 1.0, 1.0};
    const std::vector<std::int16_t> words{0, 5, 0, 7, 1, 0};
    const std::vector<float> floats{0.0f, 5.0f, 0.0f, 7.0f, 1.0f, 0.0f};
    const char* const names2D[7] = {"2d.spa", "2d.spc", "2d.grd", "2d.2d", "2d.txt", "2d.dat", "2d.root"};
    const char* const names1D[6] = {"1d.txt", "1d.dat", "1d.spa", "1d.spc", "1d.1d", "1d.root"};
    std::vector<SpectrumSample> samples;
    std::string error;
    for (int kind = 0; kind < 7; ++kind) {
        G_spectre s(2, 0, G_spectre::kWord);
        s.SetKind(kind);
        const auto path = folder / names2D[kind];
        s.SetName(path.string());
        if (kind == 0 || kind == 4 || kind == 5) {
            Check(s.WriteAsciiInt(words, SampleRunHeader(s, grid), &grid, &error) == G_spectre::kTextScanned, error);
        } else if (kind == 1) {
            WriteFile(path, std::string(354, '\x01') + std::string(12, '\0'));
        } else if (kind == 6) {
            s.HistName = "h2";
            s.XTitle = "x";
            s.YTitle = "y";
            Check(s.WriteRootMacro2D(floats, SampleRunHeader(s, grid), &error) == G_spectre::kTextScanned, error);
        } else {
            WriteBinary(s, grid, floats);
        }
        samples.push_back({2, kind, path});
    }
    const SpectrumGeometry line{4, 1, 0.0, 3.0, 0.0, 0.0, 1.0, 1.0};
    const std::vector<float> counts{3.0f, 0.0f, 70000.0f, 2.0f};
    for (int kind = 0; kind < 6; ++kind) {
        G_spectre s(1, 0, G_spectre::kFloat);
        s.SetKind(kind);
        const auto path = folder / names1D[kind];
        s.SetName(path.string());
        if (kind == 0 || kind == 1) {
            WriteFile(path, "position content\n0 3\n1 0\n2 70000\n3 2\n");
        } else if (kind == 2) {
            WriteFile(path, SpaHeaderText(s, SampleRunHeader(s, line), 4, 1) + "(0) 3\n(2) 70000\n(3) 2\n(-1) -1\n");
        } else if (kind == 3) {
            WriteFile(path, std::string(354, '\x02'));
        } else if (kind == 5) {
            s.HistName = "h1";
            s.XTitle = "channel";
            Check(s.WriteRootMacro1D(counts, SampleRunHeader(s, line), &error) == G_spectre::kTextScanned, error);
        } else {
            WriteBinary(s, line, counts);
        }
        samples.push_back({1, kind, path});
    }
    return samples;
}

} // namespace zefo::test
