#pragma once
// How an ion beam with a given energy distribution loses energy in one layer (a detector or a degrader), and
// how wide the energy-loss signal is: the spread from the layer's thickness variation, from energy
// straggling and from an extra resolution term, added in quadrature. The rate and transmission window of a
// nucleus turns an energy distribution into an energy-loss distribution with it; plots use the spread of one
// energy directly.
//
// Energies are per u (MeV/u) unless a name says MeV; the layer thickness is its areal thickness along the
// beam (mg/cm2, unit 3) and its thickness spread the layer's thickness defect in that unit, added to and
// subtracted from the thickness.
namespace zefo {

class Celement;
class Compound;
class distribution;
class distribution2;
struct NuclearData;
struct Options;

// Every function but SmearWithGauss has a form that takes the options (models, settings) and the nuclear
// data (masses, range tables) first; the named forms without them
// (nucdata/nuclear_data_in_force.h) use those in force.

// The energy at which to evaluate the spread of a distribution: the middle of its range (a negative lower
// end counted as 0), or the punch-through energy (whose range equals the layer thickness) when that lies
// between the middle and the upper end, since only the part above it crosses the layer. 0 for a
// distribution whose upper end is not positive.
double MeanEnergyForLayer(const Options& options, NuclearData& data, const Celement& ion,
                          const Compound& layer, const distribution& energies);

// Energy spread (MeV/u, one sigma) behind the layer for an ion entering it at E: thickness variation,
// straggling and extraWidth in quadrature. 0 when the ion does not leave the layer. effectiveThickness (may
// be null) receives the thickness the ion crosses, at most its range. With reduce, the straggling is divided
// by stragglingDecrease (when that is positive).
double EnergySpreadAfterLayer(const Options& options, NuclearData& data, const Celement& ion,
                              const Compound& layer, double E, double extraWidth, double* effectiveThickness,
                              bool reduce, double stragglingDecrease);
// The same with the [Plots] "StragglingDecrease" setting of the options.
double EnergySpreadAfterLayer(const Options& options, NuclearData& data, const Celement& ion,
                              const Compound& layer, double E, double extraWidth, double* effectiveThickness,
                              bool reduce);

// EnergySpreadAfterLayer at MeanEnergyForLayer; 0 for an empty distribution.
double EnergySpreadForDistribution(const Options& options, NuclearData& data, const Celement& ion,
                                   const Compound& layer, const distribution& energies, double extraWidth,
                                   bool reduce);

// Range spread (mg/cm2) that the layer adds, at MeanEnergyForLayer: the full range straggling when the ion
// stops in the layer, otherwise sqrt(sigma_R(E)^2 - sigma_R(E_out)^2) (0 when the spread behind the layer
// is the larger one). 0 for an empty distribution.
double RangeStragglingAfterLayer(const Options& options, NuclearData& data, const Celement& ion,
                                 const Compound& layer, const distribution& energies);

// Replaces the energy distribution by the distribution of the energy lost in the layer (MeV), smeared with
// the spread of EnergySpreadForDistribution in MeV, which is returned. An ion that stops loses its whole
// energy; with continued, the loss goes on beyond the full energy by the energy that the thickness left over
// would take (so that a range telescope's stopping and punching-through ions give one continuous scale).
double EnergyLossDistributionInLayer(const Options& options, NuclearData& data, const Celement& ion,
                                     const Compound& layer, distribution2& energies, double extraWidth,
                                     bool continued);

// Moves every point of the energy distribution to its energy behind the layer (an ion that stops: minus
// the energy that the thickness left over would take) and returns the spread of
// EnergySpreadForDistribution (MeV/u). The values are not re-weighted.
double EnergyDistributionAfterLayer(const Options& options, NuclearData& data, const Celement& ion,
                                    const Compound& layer, distribution2& energies, double extraWidth);

// Folds d with a Gaussian of this sigma (nothing when 4 sigma is within one step) and returns 1. An empty
// distribution (upper end not positive) becomes the marker rectangle of width 0.098 around -0.95 and 0 is
// returned.
double SmearWithGauss(distribution& d, double sigma);

} // namespace zefo
