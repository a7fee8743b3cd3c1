#pragma once
// The envelope that each block keeps of the fragment the transport carried through it while envelopes
// were being recorded (the envelope plot along the line reads it): triples of the distributions that the
// transport left in the block and in the block before it.
//
// Units: angles mrad, positions mm, momenta MeV/c, energies MeV/u.
namespace zefo {

class BLOCK;
class BeamLine;
class Celement;

// Fills block.Envelope(). What enters the block is what left previous (the enabled block before it): the
// X and Y angles and the momentum at the entry are previous's exit values. At the exit: the block's own
// angles and outgoing momentum; the X and Y positions before and after its slits; the energies per
// nucleon of fragment at the momentum triples. A block without a distribution of its own (one the
// transport does not step, as a Faraday cup) passes on what entered it: previous's exit angles, positions
// after its slits and outgoing momentum. Each triple is (lower half-maximum point, mean, upper half-maximum
// point); for the production mechanisms 3 to 6, whose distributions are not peaked, (mean - sigma, mean,
// mean + sigma). A distribution without content (and nothing to pass on) leaves its triple 0.
void RecordBlockEnvelope(BLOCK& block, BLOCK* previous, const Celement& fragment, int mechanism);

// Sets every block's envelope to 0: blocks the next recorded fragment does not reach show nothing.
void ClearBlockEnvelopes(BeamLine& line);

} // namespace zefo
