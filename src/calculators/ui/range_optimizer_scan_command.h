#pragma once
// The range optimiser's scan windows: runs the model's calculation and shows the one-dimensional scan
// (four curves of the rates against the degrader setting) or the two-dimensional one (the stopped rate over
// degrader setting and wedge angle) in a new plot window, child of parent. The plot window shows the
// progress; ESC stops the scan and the points computed so far are shown. The angle rule's refusal and the
// reason for an empty scan are told in message boxes.
#include "calculators/RangeOptimizer.h"

class QWidget;

namespace zefo {

class Session;
class TGraph;

// The window, or null when nothing was scanned.
TGraph* RangeOptimizerScanCommand(QWidget* parent, Session& session, RangeOptimizer& model,
                                  const RangeOptimCells& cells);

} // namespace zefo
