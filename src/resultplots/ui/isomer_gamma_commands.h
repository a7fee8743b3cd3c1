#pragma once
// The main window's isomeric gamma commands: the spectrum of the calculated fragments' isomeric gamma rays
// in a plot window (after the line's last block), and the same rays as a ".gamma" text file shown in a
// text window.
#include <optional>
#include <string>

class QWidget;

namespace zefo {

class Session;
class TGraph;
class TListWin;

// Plots the spectrum (restricted to the isomer filter's nucleus when one is set, which is then cleared).
TGraph* RunIsomerGammaPlot(QWidget* parent, Session& session);

// Asks where to save (the document's name with ".gamma", else the name chosen last, kept in
// rememberedName), writes the file and shows it. A failed write is said, with the file and the reason,
// and keeps any older file. chooser: the save dialog (a test may give another); null when cancelled.
using GammaFileChooser = std::optional<std::string> (*)(QWidget* parent, const std::string& proposed,
                                                        const std::string& folder);
TListWin* RunIsomerGammaFile(QWidget* parent, Session& session, const std::string& documentName,
                             std::string& rememberedName, GammaFileChooser chooser = nullptr);

} // namespace zefo
