#pragma once
// The main window's plots of a fragment out of a thick target with secondary reactions: its output and
// the summed output of every tracked nucleus against the target thickness, and the chart of the parent
// nuclei that make it in several steps.
#include <functional>
#include <string>

class QWidget;

namespace zefo {

class Celement;
class Compound;
class Session;
class TGraph;

inline constexpr int kCmFragmentsFromTarget = 22906;
inline constexpr const char* kChooseFragmentCaption = "Choose Fragment";

struct FragmentsFromTargetServices {
    // Asks for the fragment in the selected fragment; 1 on OK.
    std::function<int(const std::string& caption)> chooseNucleus;
    // The thick-target calculation in report mode for the fragment on the material: the box size, with
    // the number of listed nuclei in listSize. Unset: the program's, with its second curve store.
    std::function<int(const Celement& fragment, const Compound& material, int* listSize)> calculate;
};

struct FragmentsFromTargetWindows {
    TGraph* output = nullptr;    // the two thickness plots
    TGraph* parents = nullptr;   // the parents chart; null when no parent counts
};

// Both null when the question was cancelled, the nucleus is unknown, the line has no beam or target, or
// the calculation gave less than 1. The list of parents the calculation left is released in every case.
FragmentsFromTargetWindows RunFragmentsFromTarget(QWidget* parent, Session& session,
                                                  const FragmentsFromTargetServices& services);

} // namespace zefo
