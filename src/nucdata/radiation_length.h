#pragma once
// Radiation length X0 of an element and of a material layer, mg/cm2: the scale of multiple Coulomb
// scattering (the Highland angular straggling of an ion in a layer) and of bremsstrahlung.
namespace zefo {

class Compound;

// X0 of element Z with atomic mass A (g/mol). mode 1: the compact one-line formula; any other mode: Tsai's
// formula with the radiation logarithms of the light elements. 0 for Z < 1 or A <= 0.
double ElementRadiationLength(double A, int Z, int mode);

// X0 of the material: 1 / sum(w_i / X0_i) over the ingredients in use (w_i their mass fractions), elements
// whose X0 is not above 1e-20 left out; 0 when no ingredient contributes.
double RadiationLengthOfCompound(const Compound& material, int mode);

} // namespace zefo
