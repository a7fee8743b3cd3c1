#pragma once
// The half-life of a nucleus (s; 1e20 stands for stable, -777 for unknown) from the isotope database, the
// installation's beta half-life table or the decay models, in fixed orders of fallback, with plausibility
// rules that follow the nucleus's decay mode (decay_modes.h).
#include <string>

namespace zefo {

class Celement;
struct NuclearData;
struct Options;

// Every function has a form that takes the options (the decay models' settings) and the nuclear data (the
// isotope database, the tables, the masses) first; the named forms without them
// (nucdata/nuclear_data_in_force.h) use those in force.

// Sources of NuclearHalfLifeOrDecay.
enum HalfLifeKind : int {
    kHalfLifeDatabase = 0,
    kHalfLifeBeta = 1,       // the beta half-life table
    kHalfLifeAlpha = 2,      // the alpha-decay model of the settings
    kHalfLifeProton = 3,     // one- and two-proton emission
    kHalfLifeFission = 4,    // the spontaneous-fission model of the settings
};

// One source's half-life, capped at 1e20; a value that is not positive gives -777. With plausible set, a
// missing beta value becomes 1e-4 s when the decay mode opens a beta decay or proton emission (code 5, 6, 9,
// 10 or a first decay 9 or 10), stays missing for unbound nuclei and becomes 1e20 otherwise; a missing alpha
// value stays missing for codes 3, 4 and 7, else becomes 1e-5 s for Q-alpha >= 6 MeV and 1e20 below.
double NuclearHalfLifeOrDecay(const Options& options, NuclearData& data, const Celement& nucleus, int kind,
                              bool plausible, double& error);

// How the half-life of the nucleus is known: 1 when the isotope status grid gives it a status, else 1 + the
// first source of 0 (database), 1 (beta table), 2 (alpha model) that gives more than 1e-19 s, or 4 when
// proton emission gives 1e-19..1e19 s; 0 when none does.
int DecayDataClass(const Options& options, NuclearData& data, const Celement& nucleus);

// source 0: the database value only; 1: the smallest of the plausible beta, alpha and proton half-lives
// (-777 as soon as one is missing); 2: the database value when positive, else as source 1; 3: the database
// value unless the entry holds a note, else as source 1. note receives a note text (empty when none).
double HalfLifeOfNucleus(const Options& options, NuclearData& data, const Celement& nucleus, int source,
                         std::string* note, double& error);

// mode 0 or 1: the beta half-life table (1e-4 s when it has no positive value); 2 proton emission; 3 the
// alpha-decay model; 4 the spontaneous-fission model; other modes -777.
double ModelHalfLife(const Options& options, NuclearData& data, const Celement& nucleus, int mode,
                     double& error);

// The half-life (s) of (Z, N) for the decay chains of the radioactivity calculator. modeCode is an isotope
// status code (0..18); 16 asks for the decay mode to be found from the masses and the forced branches of
// the radioactivity settings, and receives the status code found (1 for stable nuclei, 0 for unbound ones,
// which give 0 s). The database half-life wins when it is positive; else the smallest positive model
// half-life of the channels the status (or a forced branch) opens, 1e20 when it opens none, -777 when no
// open channel's model gives a value. At most 1e20.
double RadioactiveHalfLife(const Options& options, NuclearData& data, int Z, int N, int& modeCode);

} // namespace zefo
