#pragma once
// Alpha-decay half-life of a nucleus from its alpha Q value (table in use) by one of five models.

namespace zefo {

class Celement;
struct NuclearData;
struct Options;

// Half-life (s, at most 1e20; 1e20 stands for no alpha decay in practice) by model: 0 the alpha half-life
// table (only for Q >= 6 MeV), 1 Brown's formula, 2 and 3 two older systematics in Z and Q, 4 the measured
// half-life (the isotope database's, given by the caller). -777 for Q below 0.0001 MeV (also unknown),
// Z < 3 or another model; 1e20 for Q below 1 MeV.
double AlphaDecayHalfLife(NuclearData& data, const Celement& nucleus, int model, double measuredHalfLife_s);
// The same with the database's half-life for model 4 (nucdata/half_lives.cpp).
double AlphaDecayHalfLife(const Options& options, NuclearData& data, const Celement& nucleus, int model);

} // namespace zefo
