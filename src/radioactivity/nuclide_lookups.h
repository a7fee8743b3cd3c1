#pragma once
// Web look-ups of one nucleus or one element in outside nuclear-data services, opened through the user
// hooks (the desktop's browser). The addresses come from the program's table of https bases; the queries
// are built from the integers only. Each returns false, opening nothing, for Z outside 1..130 or a
// neutron number outside 0..250 (A = Z + N), and when the desktop cannot open the address.
namespace zefo {

bool OpenNudatNuclide(int Z, int N);   // the nucleus in NuDat: "...reCenter.jsp?z=<Z>&n=<N>"
bool OpenNudatChain(int Z);            // the isotope chain of the element: "...?z=<Z>"
bool OpenJaeaNuclide(int Z, int A);    // JAEA nuclide information: "...nuclinfo2010?<Z>,<A>"
bool OpenToiNuclide(int Z, int A);     // Table of Isotopes: "...nuclide.asp?iZA=<Z><A in four digits>"

} // namespace zefo
