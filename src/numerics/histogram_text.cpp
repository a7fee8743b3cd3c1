#include "numerics/histogram_text.h"

#include "platform/AtomicFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace zefo {

namespace {

constexpr double kLargestScaledCell = 32767.0;
constexpr double kLargestWord = 65535.0;
constexpr std::size_t kLongestName = 15;

// The spectrum's name: the file's stem up to its first blank, at most 15 characters.
std::string spectrumName(const std::string& fileName)
{
    std::string name = std::filesystem::path(fileName).stem().string();
    name = name.substr(0, name.find(' '));
    return name.substr(0, kLongestName);
}

} // namespace

std::string SpaHeaderLines(const std::string& name, int nx, int ny, const std::string& date, const char* cellWord,
                           const std::string& param1, const std::string& param2)
{
    const bool twoD = ny >= 0;
    char line[64];
    std::string text = "\"" + name + "\"";
    if (twoD)
        std::snprintf(line, sizeof line, " (%d %d)\n", nx, ny);
    else
        std::snprintf(line, sizeof line, " (%d)\n", nx);
    text += line;
    text += "*** " + date + "\n";
    text += " 1\n";
    text += (twoD ? "2 " : "1 ") + std::string(cellWord) + "\n";
    text += "(\"" + param1;
    if (twoD)
        text += "\" \"" + param2;
    text += "\")\n";
    text += std::string(44, '-') + "\n";
    return text;
}

int WriteSpectrum2D(const std::string& fileName, int kind, const double* values, int nx, int ny, double /*min*/,
                    double /*max*/, bool scale)
{
    if (kind != 0)
        return kSpectrumWrongKind;
    if (!values || nx < 1 || ny < 1)
        return kSpectrumNotWritten;
    const std::size_t cells = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);

    double low = 0.0, factor = 1.0;
    if (scale) {
        double largest = 0.0, smallestPositive = 0.0;
        for (std::size_t c = 0; c < cells; ++c) {
            largest = std::max(largest, values[c]);
            if (values[c] > 0.0 && (smallestPositive == 0.0 || values[c] < smallestPositive))
                smallestPositive = values[c];
        }
        if (largest == 0.0)
            largest = 1.0;
        if (largest <= smallestPositive)
            largest = smallestPositive + 1.0;
        low = smallestPositive * 0.9999;
        factor = kLargestScaledCell / (largest - low);
    }

    AtomicFile file(fileName);
    if (!file.open())
        return kSpectrumNotWritten;
    std::FILE* f = file.handle();
    char date[32] = "";
    const std::time_t now = std::time(nullptr);
    if (const std::tm* local = std::localtime(&now))
        std::strftime(date, sizeof date, "%b %d %H:%M:%S %Y", local);
    std::fputs(SpaHeaderLines(spectrumName(fileName), nx, ny, date, "word", "Param1", "Param2").c_str(), f);
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
            const double v = values[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * nx];
            if (!(v > 0.0))
                continue;
            const double cell = std::clamp(std::trunc(scale ? (v - low) * factor : v), 0.0, kLargestWord);
            if (cell > 0.0)
                std::fprintf(f, "(%d %d) %d\n", x, y, static_cast<int>(cell));
        }
    std::fprintf(f, "(-1 -1) -1\n");
    return file.commit() ? kSpectrumWritten : kSpectrumNotWritten;
}

} // namespace zefo
