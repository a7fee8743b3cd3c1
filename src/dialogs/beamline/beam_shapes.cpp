#include "dialogs/beamline/beam_shapes.h"

namespace zefo {

CoordinateControls ControlsOf(const BeamShapes& shapes, int i)
{
    const s_coordinate_option& w = shapes.words[static_cast<std::size_t>(i)];
    CoordinateControls c;
    c.mode = w.GetMode();
    c.kind = w.GetKind();
    c.partner = w.GetPartner();
    c.twoD = w.IsOn();
    c.modeEnabled = !w.IsOn();
    c.pairShown = w.IsOn();
    c.pairEnabled = !shapes.locked[static_cast<std::size_t>(i)];
    return c;
}

BeamShapes ShapesFromBeam(const BEAM& beam)
{
    BeamShapes shapes;
    for (int i = 0; i < kOpticCoordinates; ++i)
        shapes.words[static_cast<std::size_t>(i)] = beam.CoordinateOption(i);
    for (int i = 0; i < kOpticCoordinates; ++i) {
        const s_coordinate_option& w = shapes.words[static_cast<std::size_t>(i)];
        const int p = w.GetPartner();
        if (w.IsOn() && p > i + 1 && p <= kOpticCoordinates)
            shapes.locked[static_cast<std::size_t>(p - 1)] = true;
    }
    return RefreshShapes(shapes);
}

void WriteShapes(const BeamShapes& shapes, BEAM& beam)
{
    for (int i = 0; i < kOpticCoordinates; ++i)
        beam.CoordinateOption(i) = shapes.words[static_cast<std::size_t>(i)];
}

BeamShapes RefreshShapes(BeamShapes shapes)
{
    for (auto& w : shapes.words)
        if (w.IsOn())
            w.SetMode(w.GetKind() == kPairUniformEllipse ? kShapeEllipseProjection : kShapeUniformRectangle);
    return shapes;
}

BeamShapes SetShapeMode(BeamShapes shapes, int i, int mode)
{
    shapes.words[static_cast<std::size_t>(i)].SetMode(mode);
    return RefreshShapes(shapes);
}

BeamShapes SetShapeKind(BeamShapes shapes, int i, int kind)
{
    s_coordinate_option& w = shapes.words[static_cast<std::size_t>(i)];
    w.SetKind(kind);
    if (const int p = w.GetPartner(); p >= 1 && p <= kOpticCoordinates)
        shapes.words[static_cast<std::size_t>(p - 1)].SetKind(kind);
    return RefreshShapes(shapes);
}

BeamShapes UnlinkCoordinate(BeamShapes shapes, int i)
{
    s_coordinate_option& w = shapes.words[static_cast<std::size_t>(i)];
    const int p = w.GetPartner();
    w.SetPartner(0);
    if (p >= 1 && p <= kOpticCoordinates) {
        s_coordinate_option& partner = shapes.words[static_cast<std::size_t>(p - 1)];
        partner.SetOff();
        partner.SetPartner(0);
        shapes.locked[static_cast<std::size_t>(p - 1)] = false;
    }
    return shapes;
}

BeamShapes ToggleTwoD(BeamShapes shapes, int i, bool checked)
{
    s_coordinate_option& w = shapes.words[static_cast<std::size_t>(i)];
    const bool wasOn = w.IsOn();
    w.SetState(checked ? s_coordinate_option::kStatePaired : s_coordinate_option::kStateIndependent);
    if (wasOn && !checked)
        shapes = UnlinkCoordinate(shapes, i);
    return RefreshShapes(shapes);
}

LinkResult LinkCoordinate(BeamShapes shapes, int i, int s)
{
    if (s == shapes.words[static_cast<std::size_t>(i)].GetPartner())
        return {shapes, nullptr};
    shapes = UnlinkCoordinate(shapes, i);
    if (s == i + 1)
        return {RefreshShapes(shapes), kSelfLinkMessage};
    if (s < 1 || s > kOpticCoordinates)
        return {RefreshShapes(shapes), nullptr};
    s_coordinate_option& other = shapes.words[static_cast<std::size_t>(s - 1)];
    if (other.GetPartner() != 0 && other.IsOn())
        return {RefreshShapes(shapes), kAlreadyLinkedMessage};
    s_coordinate_option& w = shapes.words[static_cast<std::size_t>(i)];
    w.SetPartner(s);
    other.SetState(s_coordinate_option::kStatePaired);
    other.SetKind(w.GetKind());
    other.SetPartner(i + 1);
    shapes.locked[static_cast<std::size_t>(s - 1)] = true;
    return {RefreshShapes(shapes), nullptr};
}

} // namespace zefo
