// Input-rays files of the Monte Carlo: counted as the dialog counts them and read in turn as a run reads
// them, with and without rewinding. Every ray taken has Z, N and q whole numbers in range with q no more
// than Z, finite values and an energy above 0; no more rays are taken than lines whose first twelve tokens
// are numbers as they are written (the whole token, or its whole part before a comment mark after the
// energy); the count and the rays read agree, and every line not taken that holds something is named.
// Every line of the file is counted, whatever ends it and however long it is, and byte-order marks in
// front of any line change nothing. The rays taken, written as a rays file of the input-rays layout (the
// Monte Carlo's modes 1..3) with each of the four separators, read back as the same rays to the digits
// written (with the semicolon separator they were no rays: ';' starts a comment here). Every input runs,
// the empty one (which libFuzzer tries first) among them.
#include "fuzz_support.h"

#include "base/text_lines.h"
#include "montecarlo/MC_TransPlot.h"
#include "montecarlo/input_rays.h"
#include "options/s_RayFileData.h"
#include "plot/RaysFileWriter.h"
#include "transport/Ccalc.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace zefo;

namespace {

// Equal to the 7 significant digits a rays file writes ("%.6e").
bool closeToWritten(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::fabs(a) + 1e-300; }

// The rays written as a rays file of the input-rays layout, with every separator, and read back.
void requireRaysReadBack(const std::vector<s_InputRay>& rays)
{
    if (rays.empty())
        return;
    MC_TransPlot entry(std::make_unique<Ccalc>(rays[0].Z, rays[0].N), nullptr);
    entry.lastBlockName = "F4";
    entry.locationNames[0] = "F4";
    const auto file = fuzz::Scratch() / "written.ray";
    for (int separator = 0; separator < s_RayFileData::kSeparators; ++separator) {
        s_RayFileData settings;
        settings.Mode = 1 + separator % 3;
        settings.Separator = separator;
        settings.Nrays = static_cast<int>(rays.size());
        RaysFileWriter writer(settings);
        fuzz::Require(writer.Open(file, entry, "ray", 0), "input rays: a rays file could not be written");
        for (const s_InputRay& ray : rays) {
            RayQuantities& q = entry.locations[0];
            q.fill(0.0);
            q[25] = ray.Z, q[26] = ray.N, q[27] = ray.q;
            q[0] = ray.X, q[1] = ray.Xp, q[2] = ray.Y, q[3] = ray.Yp, q[7] = ray.E, q[13] = ray.t;
            writer.WriteRow(entry);
        }
        fuzz::Require(writer.Close(), "input rays: a rays file could not be written");
        InputRayStatistics statistics;
        fuzz::Require(CountInputRays(file, statistics) == static_cast<int>(rays.size()) && statistics.refused == 0,
                      "input rays: a rays file of the input-rays layout does not read back as its rays");
        InputRayReader reader;
        fuzz::Require(reader.Open(file), "input rays: a written rays file could not be opened");
        for (const s_InputRay& ray : rays) {
            s_InputRay back;
            fuzz::Require(reader.ReadInputRay(back, false) == kInputRayRead && back.Z == ray.Z && back.N == ray.N &&
                              back.q == ray.q && closeToWritten(ray.X, back.X) && closeToWritten(ray.Xp, back.Xp) &&
                              closeToWritten(ray.Y, back.Y) && closeToWritten(ray.Yp, back.Yp) &&
                              closeToWritten(ray.E, back.E) && closeToWritten(ray.t, back.t),
                          "input rays: a ray written to a rays file reads back otherwise");
        }
    }
}

// The lines of a text: each ended by LF, CR LF or a lone CR, and a last one without an end unless it holds
// byte-order marks alone.
int linesOf(std::string_view text)
{
    int lines = 0;
    std::size_t lastStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        if (text[i] == '\r' || text[i] == '\n') {
            ++lines;
            lastStart = i + 1;
        }
    }
    const bool unended = !WithoutByteOrderMarks(text.substr(lastStart)).empty();
    return lines + (unended ? 1 : 0);
}

bool isSeparator(char c) { return std::string_view(" \t,|(){}[]").find(c) != std::string_view::npos; }

// The whole text is a finite number as the C library reads it (which reads more forms than the program:
// hexadecimal numbers among them), without the white space the C library skips in front.
double wholeNumber(std::string_view token, bool& ok)
{
    const std::string text(token);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    ok = !text.empty() && !std::isspace(static_cast<unsigned char>(text.front())) &&
         end == text.c_str() + text.size() && std::isfinite(value);
    return value;
}

// The lines (ended as linesOf ends them, byte-order marks in front of a line no part of it) that are no
// comment and whose first twelve tokens are numbers, each the whole token or the whole part of it before a
// comment mark, which only the twelfth (E) may hold; Z, N and q of whole value: no line but these can be a
// ray.
int linesThatCanBeRays(std::string_view text)
{
    int lines = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        line = WithoutByteOrderMarks(line);
        if (!line.empty() && line.front() != '!' && line.front() != ';') {
            int numbers = 0;
            std::size_t p = 0;
            while (numbers < 12) {
                while (p < line.size() && isSeparator(line[p]))
                    ++p;
                const std::size_t tokenStart = p;
                while (p < line.size() && !isSeparator(line[p]) && line[p] != '\0')
                    ++p;
                const std::string_view token = line.substr(tokenStart, p - tokenStart);
                const std::size_t mark = token.find_first_of("!;");
                bool ok = false;
                const double value = wholeNumber(token.substr(0, mark), ok);
                if (!ok || (numbers < 3 && value != std::floor(value)) ||
                    (mark != std::string_view::npos && numbers < 11))
                    break;
                ++numbers;
                if (mark != std::string_view::npos)
                    break;
            }
            lines += numbers == 12 ? 1 : 0;
        }
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "in.inrays", data, size);
    InputRayStatistics statistics;
    const int count = CountInputRays(in, statistics);
    fuzz::Require(count >= 0 && count == statistics.data, "input rays: a written file could not be counted");
    fuzz::Require(statistics.comments + statistics.data + statistics.refused <= statistics.total,
                  "input rays: more lines counted than read");
    const std::string_view text = WithoutByteOrderMarks(bytes);
    fuzz::Require(statistics.total == linesOf(text), "input rays: the lines counted are not the file's lines");
    fuzz::Require(count <= linesThatCanBeRays(text),
                  "input rays: a ray taken of a value that is no number as its token writes it");
    fuzz::Require((statistics.refused > 0) == !statistics.firstRefused.empty(),
                  "input rays: a refused line without its description");

    const std::string other = fuzz::OtherByteOrderMarking(bytes);
    const auto& otherIn = fuzz::WriteInput(fuzz::Scratch() / "other.inrays",
                                           reinterpret_cast<const std::uint8_t*>(other.data()), other.size());
    InputRayStatistics otherStatistics;
    CountInputRays(otherIn, otherStatistics);
    fuzz::Require(otherStatistics == statistics, "input rays: a byte-order mark in front changed the count");
    const std::string unmarked = fuzz::WithoutLineStartMarks(bytes);
    const auto& unmarkedIn = fuzz::WriteInput(fuzz::Scratch() / "unmarked.inrays",
                                              reinterpret_cast<const std::uint8_t*>(unmarked.data()),
                                              unmarked.size());
    InputRayStatistics unmarkedStatistics;
    CountInputRays(unmarkedIn, unmarkedStatistics);
    fuzz::Require(unmarkedStatistics == statistics,
                  "input rays: a byte-order mark in front of a later line changed the count or its message");

    std::vector<s_InputRay> taken;
    for (const bool rewind : {false, true}) {
        InputRayReader reader;
        fuzz::Require(reader.Open(in), "input rays: a written file could not be opened");
        int read = 0;
        s_InputRay ray;
        // Without rewinding the file ends after its rays; with it, one more pass gives the first again.
        for (int i = 0; i < count + 1; ++i) {
            const int result = reader.ReadInputRay(ray, rewind);
            if (result != kInputRayRead)
                break;
            ++read;
            if (!rewind && taken.size() < 8)
                taken.push_back(ray);
            const double values[] = {ray.X, ray.dX, ray.Xp, ray.dXp, ray.Y, ray.dY, ray.Yp, ray.dYp,
                                     ray.E, ray.dE, ray.t, ray.dt};
            for (const double v : values)
                fuzz::Require(std::isfinite(v), "input rays: a ray with a value that is not finite");
            fuzz::Require(ray.E > 0.0, "input rays: a ray without energy");
            fuzz::Require(ray.Z >= 1 && ray.Z <= 200 && ray.N >= 0 && ray.N <= 500 && ray.q >= 1 &&
                              ray.q <= ray.Z,
                          "input rays: a ray of a nucleus or charge out of range");
        }
        fuzz::Require(read == (rewind && count > 0 ? count + 1 : count), "input rays: the reads and the count differ");
    }
    requireRaysReadBack(taken);
    return 0;
}
