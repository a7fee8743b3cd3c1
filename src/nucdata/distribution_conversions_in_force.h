#pragma once
// The bin-keeping momentum-to-energy conversion (nucdata/distribution_conversions.h) with the options and
// nuclear data in force, for the plot commands that read them. Apart from nuclear_data_in_force.h, which most
// of the program includes, so that adding to it does not rebuild everything.
namespace zefo {

class Celement;
class distribution;

void BuildEnergyDistributionKeepingBins(const Celement& ion, const distribution& src, distribution& dst);

} // namespace zefo
