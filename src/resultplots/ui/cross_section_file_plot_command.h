#pragma once
// A cross-section file on the chart of nuclides (resultplots/cross_section_file_plot.h), in a plot window
// of its own.
#include <string>

class QWidget;

namespace zefo {

class Session;
class TGraph;

inline constexpr const char* kCrossSectionFileAbsentCaption = "\"ZEFO++\" -  Attention!";

// path: the file to read (in the given mode); empty: the user cross-section file in memory. mode 1 the
// cross sections, 2 the excitation energies. projectileLines: lines at the projectile's N and Z instead of
// the chart of nuclides behind the cells. The window made, or null: a file that cannot be opened or read
// (the user is told why) or that holds nothing of the current mechanism (silently).
TGraph* PlotCrossSectionFile(QWidget* parent, Session& session, const std::string& path, int mode,
                             bool projectileLines);

} // namespace zefo
