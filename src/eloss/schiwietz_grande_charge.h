#pragma once
// Mean equilibrium charge of an ion behind a layer of element Zt after Schiwietz and Grande: the charge-state
// model of the same name and the effective charge of the fast-ion stopping and straggling formulas.

namespace zefo {

// Mean charge (units of e, 0..Zp) of ion Zp at velocity beta (v/c) in element Zt, a solid or a gas.
// Solids: the 2001 fit up to 15 MeV/u, its authors' 2004 refit from 30 MeV/u (the 2001 fit turns down at
// high velocity in heavy targets), joined in between. Gases: the 2001 gas fit. Both 2001 fits hold their
// target-Z term at half its turnover velocity beyond it, so that the charge rises monotonically to Zp.
// 0 for Zp < 1, Zt < 1 or beta <= 0.
double schiwietzGrandeMeanCharge(int Zp, int Zt, double beta, bool gas = false);

} // namespace zefo
