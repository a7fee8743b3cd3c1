#include "montecarlo/ray_file_fields.h"

namespace zefo {

namespace {

// "%s" stands for the length unit of the file.
constexpr const char* kHeads[33] = {
    "X [%s]", "X'(Theta) [mrad]", "Y [%s]", "Y'(Phi) [mrad]", "dP/P [%]", "Radial [%s]", "Angle [mrad]",
    "Energy [MeV/u]", "TKE [MeV]", "Momentum [GeV/c]", "Brho [T*m]", "Erho [MJ/C]", "Length from Target [m]",
    "Time from Target [ns]", "Energy Loss (MeV)", "Range (%s)", "Reaction", "Cross Section (mb)",
    "Velocity   [cm/ns]", "Velocity_Z [cm/ns]", "Velocity_X [cm/ns]", "Velocity_Y [cm/ns]",
    "Velocity_XY [cm/ns]", "Mass (amu)", "A (mass number)", "Z (atomic number)", "N  (neutron number)",
    "q (ion charge)", "Z-q", "A/q", "A-2q", "A-3q", "0 (empty)",
};

} // namespace

std::string RayFileFieldName(int index, int unit)
{
    if (index < 0 || index >= 33)
        return {};
    std::string head = kHeads[index];
    const std::size_t at = head.find("%s");
    if (at != std::string::npos)
        head.replace(at, 2, unit == 1 ? "cm" : "mm");
    return head;
}

} // namespace zefo
