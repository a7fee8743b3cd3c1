#include "views/speed_court.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

namespace zefo {

namespace {

// Kind letter and x, y, z in model units.
constexpr const char* kAtomLines[kCourtBalls] = {
    "h   0.8  0.8  1", "h  -0.8 -0.8 -1", "c 0.2  0   0.2", "h   0 0.2  0.2", "c -0.2 0   -0.2", "h  0  -0.2 -0.2",
};

Rect clipped(const Rect& r, int width, int height)
{
    return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width), std::min(r.bottom, height)};
}

} // namespace

double CourtModel::extent() const
{
    return std::max({bounds[1] - bounds[0], bounds[3] - bounds[2], bounds[5] - bounds[4]});
}

int CourtSpriteSetOfKind(char kind) { return kind == 'c' ? 1 : 0; }

CourtModel SpeedCourtModel()
{
    CourtModel model;
    for (int i = 0; i < kCourtBalls; ++i) {
        const std::string_view line = kAtomLines[i];
        model.spriteSet[i] = CourtSpriteSetOfKind(line.front());
        std::size_t at = 1;
        for (int axis = 0; axis < 3; ++axis) {
            at = line.find_first_not_of(' ', at);
            const std::size_t end = std::min(line.find(' ', at), line.size());
            double value = 0.0;
            std::from_chars(line.data() + at, line.data() + end, value);
            model.points[i][axis] = value;
            at = end;
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        double lo = model.points[0][axis], hi = lo;
        for (const auto& p : model.points) {
            lo = std::min(lo, p[axis]);
            hi = std::max(hi, p[axis]);
        }
        model.bounds[2 * axis] = lo;
        model.bounds[2 * axis + 1] = hi;
    }
    return model;
}

std::optional<CourtPhase> CourtPhaseAtTick(int tick)
{
    switch (tick) {
    case 0: return CourtPhase{3, true};
    case 400: return CourtPhase{1, false};
    case 800: return CourtPhase{2, true};
    case 1200: return CourtPhase{0, false};
    default: return std::nullopt;
    }
}

Matrix3D CourtStepRotation()
{
    Matrix3D step;
    step.RotateX(2.8);
    step.RotateY(4.48);
    step.RotateZ(1.2);
    return step;
}

double CourtBallScale(const CourtModel& model, int canvasWidth, int canvasHeight)
{
    const double extent = model.extent();
    if (!(extent > 0.0))
        return 0.0;
    return 0.65 * std::min(canvasWidth / extent, canvasHeight / extent);
}

Matrix3D CourtTickMatrix(const Matrix3D& spin, const CourtModel& model, double ballScale, int canvasWidth,
                         int canvasHeight)
{
    const auto& b = model.bounds;
    const int w = std::max(canvasWidth, 1), h = std::max(canvasHeight, 1);
    Matrix3D m;
    m.Translate(-(b[0] + b[1]) / 2, -(b[2] + b[3]) / 2, -(b[4] + b[5]) / 2);
    m.Multiply(spin);
    m.Scale(ballScale, -ballScale, 16 * ballScale / w);
    m.Translate(w / 2, h / 2, 8);
    return m;
}

std::array<int, kCourtBalls> CourtDrawOrder(const CourtScreenPoints& screen)
{
    // Insertion sort: stable, and unlike std::stable_sort it needs no buffer from the heap at every tick.
    std::array<int, kCourtBalls> order{};
    for (int i = 0; i < kCourtBalls; ++i) {
        int j = i;
        while (j > 0 && screen[order[j - 1]][2] < screen[i][2]) {
            order[j] = order[j - 1];
            --j;
        }
        order[j] = i;
    }
    return order;
}

Rect CopySprite(IndexedPixels canvas, ConstIndexedPixels sprite, int left, int top, bool transparent)
{
    const Rect area = clipped({left, top, left + sprite.width, top + sprite.height}, canvas.width, canvas.height);
    if (IsEmptyRect(area) || !canvas.bits || !sprite.bits)
        return {};
    const int columns = area.right - area.left;
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint8_t* to = canvas.bits + y * canvas.stride + area.left;
        const std::uint8_t* from = sprite.bits + (y - top) * sprite.stride + (area.left - left);
        if (!transparent) {
            std::memcpy(to, from, static_cast<std::size_t>(columns));
            continue;
        }
        for (int x = 0; x < columns; ++x)
            if (from[x] != 0)
                to[x] = from[x];
    }
    return area;
}

void FillIndexed(IndexedPixels canvas, const Rect& area, std::uint8_t index)
{
    const Rect r = clipped(area, canvas.width, canvas.height);
    if (IsEmptyRect(r) || !canvas.bits)
        return;
    for (int y = r.top; y < r.bottom; ++y)
        std::memset(canvas.bits + y * canvas.stride + r.left, index, static_cast<std::size_t>(r.right - r.left));
}

bool IsEmptyRect(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

Rect UniteRects(const Rect& a, const Rect& b)
{
    if (IsEmptyRect(a))
        return b;
    if (IsEmptyRect(b))
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

} // namespace zefo
