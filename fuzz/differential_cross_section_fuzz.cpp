// Differential cross sections (dCS/dOmega against angle): read and integrate; the total is a finite
// cross section >= 0.
#include "fuzz_support.h"

#include "nucdata/DifCcross.h"

#include <cmath>

using namespace zefo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The reference binds to the path WriteInput returns by value, which extends its life to the
    // end of the function. The CrossSections folder already exists, because Scratch makes it.
    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "CrossSections" / "in.dcs", data, size);
    DifCcross entry;
    int comments = 0, points = 0, lines = 0;
    std::string error;
    const int read = entry.ReadFile(in.c_str(), comments, points, lines, &error);
    if (read < 0) {
        fuzz::Require(!error.empty(), "differential: a failed read without a message");
        return 0;
    }
    // The result is a status and a count in one: negative is a failure, zero or more is the number
    // of points.
    fuzz::Require(read == points && points <= DifCcross::kMaxPoints, "differential: points miscounted");
    const double total = entry.GetTotal();
    fuzz::Require(std::isfinite(total) && total >= 0.0, "differential: a total that is no cross section");
    const DifCcross copy(entry);
    // The totals must match exactly, without a tolerance; only a table without points is exempt.
    fuzz::Require(copy.GetTotal() == total || read == 0, "differential: a copy changed the total");
    entry.GetThetaDistribution();
    return 0;
}
