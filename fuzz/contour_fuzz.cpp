// Contour gates (.contour): read, save, read back. A save may round to the printed 5 digits and drop what
// is no comment line once; after that a save must read back exactly.
#include "fuzz_support.h"

#include "numerics/Contour.h"

using namespace zefo;

namespace {

// Keeps the comment beside the contour because Write() needs both to reproduce a file.
struct Read {
    Contour contour;
    std::string comment;
};

// Does not check for a failed read itself; the callers find one through the vertex count or the
// file comparison.
Read readBack(const std::filesystem::path& path)
{
    Read r;
    r.contour = Contour(path.c_str(), &r.comment);
    return r;
}

void save(Read& r, const std::filesystem::path& path)
{
    fuzz::Require(r.contour.Write(path.c_str(), r.comment.c_str()) == 1, "contour: the save failed");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "in.contour", data, size);
    std::string error;
    Read first;
    first.contour = Contour(in.c_str(), &first.comment, &error);
    const int count = first.contour.GetCount();
    // A negative count marks a failed read, which is an accepted outcome as long as it is
    // explained. A count of zero goes on through the round trip.
    if (count < 0) {
        fuzz::Require(!error.empty(), "contour: a failed read without a message");
        return 0;
    }
    // The results are dropped: this only exercises the point test on whatever vertices were read,
    // at points derived from them.
    for (int i = 0; i < count; ++i)
        first.contour.Contains(first.contour.GetPointX(i) * 0.5, first.contour.GetPointY(i) + 1.0);

    const auto a = fuzz::Scratch() / "a.contour";
    const auto b = fuzz::Scratch() / "b.contour";
    save(first, a);
    Read second = readBack(a);
    // Equal counts are required first, so the loop below can use one index for both contours. The
    // vertices are compared with a tolerance because the save rounds them.
    fuzz::Require(second.contour.GetCount() == count, "contour: vertices lost by a save");
    for (int i = 0; i < count; ++i)
        fuzz::Require(fuzz::Close(second.contour.GetPointX(i), first.contour.GetPointX(i)) &&
                          fuzz::Close(second.contour.GetPointY(i), first.contour.GetPointY(i)),
                      "contour: a vertex changed by a save");
    save(second, b);
    Read third = readBack(b);
    // Overwrites the first save, which may differ from the input's own text. The comparison is
    // then between the saves of the second and third reads, both made from values already rounded
    // once.
    save(third, a);
    fuzz::Require(fuzz::ReadBytes(a) == fuzz::ReadBytes(b), "contour: a second save differs");
    return 0;
}
