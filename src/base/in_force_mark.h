#pragma once
// Marks a member that reads the contexts installed on the calling thread (a wrapper defined in a
// *_in_force.cpp file, forwarding to a form that takes them as arguments). The libraries below the session
// compile with ZEFO_BELOW_SESSION, where a call of such a member is an error: code there passes the options,
// data or line it was given, and a worker thread of a parallel calculation has no context installed. The
// wrapper files define ZEFO_IN_FORCE_DEFINITIONS before their includes: they define and forward them.
#if defined(ZEFO_BELOW_SESSION) && !defined(ZEFO_IN_FORCE_DEFINITIONS)
#define ZEFO_IN_FORCE [[deprecated("reads the contexts in force: pass them as arguments")]]
#else
#define ZEFO_IN_FORCE
#endif
