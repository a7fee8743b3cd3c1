// Input-rays files of the Monte Carlo: counted as the dialog counts them and read in turn as a run reads
// them, with and without rewinding. Every ray taken has Z, N and q in range, finite values and an energy
// above 0; the count and the rays read agree, and every line not taken that holds something is named.
// Every line of the file is counted, whatever ends it and however long it is, and a UTF-8 byte-order mark
// in front changes nothing.
#include "fuzz_support.h"

#include "montecarlo/input_rays.h"

#include <cmath>
#include <string_view>

using namespace zefo;

namespace {

// The lines of a text: each ended by LF, CR LF or a lone CR, and a last one without an end.
int linesOf(std::string_view text)
{
    int lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        if (text[i] == '\r' || text[i] == '\n')
            ++lines;
    }
    const bool unended = !text.empty() && text.back() != '\n' && text.back() != '\r';
    return lines + (unended ? 1 : 0);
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
    fuzz::Require(statistics.total == linesOf(bytes),
                  "input rays: the lines counted are not the file's lines");
    fuzz::Require((statistics.refused > 0) == !statistics.firstRefused.empty(),
                  "input rays: a refused line without its description");

    const std::string other = fuzz::OtherByteOrderMarking(bytes);
    const auto& otherIn = fuzz::WriteInput(fuzz::Scratch() / "other.inrays",
                                           reinterpret_cast<const std::uint8_t*>(other.data()), other.size());
    InputRayStatistics otherStatistics;
    CountInputRays(otherIn, otherStatistics);
    fuzz::Require(otherStatistics == statistics, "input rays: a byte-order mark in front changed the count");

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
            const double values[] = {ray.X, ray.dX, ray.Xp, ray.dXp, ray.Y, ray.dY, ray.Yp, ray.dYp,
                                     ray.E, ray.dE, ray.t, ray.dt};
            for (const double v : values)
                fuzz::Require(std::isfinite(v), "input rays: a ray with a value that is not finite");
            fuzz::Require(ray.E > 0.0, "input rays: a ray without energy");
            fuzz::Require(ray.Z >= 1 && ray.Z <= 200 && ray.N >= 0 && ray.N <= 500 && ray.q >= 1 && ray.q <= 200,
                          "input rays: a ray of a nucleus out of range");
        }
        fuzz::Require(read == (rewind && count > 0 ? count + 1 : count), "input rays: the reads and the count differ");
    }
    return 0;
}
