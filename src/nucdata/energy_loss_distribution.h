#pragma once
// The distribution of the energy an ion leaves in a layer, from the distribution of the energy it enters
// with. Straggling in the layer is not added: the spread comes from the incoming energies alone.
namespace zefo {

class Celement;
class Compound;
class distribution2;
struct NuclearData;
struct Options;

// d: a tabulated distribution over the incoming energy E (MeV/u). Every grid point E becomes the energy
// lost in the layer, A (E - E_after(E)) in MeV (all of A E for an ion that stops), and every value the
// density per MeV of loss (the change of variable keeps the integral); the grid is then sorted and the
// values brought to a maximum of 1. Returns the divisor of that last step (0 for an empty distribution).
// The energy losses with the options' settings and the data's range tables.
double EnergyLossDistribution(const Options& options, NuclearData& data, const Celement& ion,
                              const Compound& material, distribution2& d);

} // namespace zefo
