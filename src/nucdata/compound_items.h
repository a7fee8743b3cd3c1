#pragma once
// Two small reads of a material that the straggling code and the plots share: its mean atomic mass per atom
// with the fractions brought up to date, and one ingredient record.
namespace zefo {

class CIngradient;
class Compound;

// Brings the atom and mass fractions of the material's ingredients and its mean values up to date, and
// returns its mean atomic mass per atom (u): the sum over the used ingredients of atoms x element mass over
// the sum of atoms (a zero sum counts as 1).
double GetRefreshedDouble(Compound& material);

// Ingredient record [index] of the material; index 0..4 (a programming error otherwise).
const CIngradient& GetArrayItem(const Compound& material, int index);

} // namespace zefo
