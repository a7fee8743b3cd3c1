#pragma once
// Two small output-stream helpers the numerical self-tests write their rows with.
#include <ostream>

namespace zefo {

// Applies a one-argument stream manipulator (std::setw(12), std::setprecision(6), ...) and returns the stream.
template <class Manipulator>
std::ostream& StreamApplyManipulator(std::ostream& stream, const Manipulator& manipulator)
{
    return stream << manipulator;
}

// Writes an int with the stream's current width and format and returns the stream.
inline std::ostream& StreamPutInt(std::ostream& stream, int value) { return stream << value; }

} // namespace zefo
