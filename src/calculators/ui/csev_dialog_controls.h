#pragma once
// What the two evaporation input list dialogs share: their colours, their buttons, the statistics lines and
// the file dialogs' filter.
#include "base/file_support.h"

#include <string>

class QBoxLayout;
class QGridLayout;
class QPushButton;
class QWidget;

namespace zefo {

// Background RGB(195, 195, 200), static text RGB(40, 0, 0).
void PaintCsevDialog(QWidget* dialog);
QPushButton* AddCsevButton(QBoxLayout* row, int id, const char* text);
// The row of the calculate button (left) and Quit (right).
void AddCalculateQuitRow(QBoxLayout* layout, int calculateId, const char* calculateText, int quitId);
// "Number of initial excited nuclei =" and "Sum of CS =" with their value statics; rows 0 and 1.
QGridLayout* CsevStatisticsGrid(int countId, int sumId, const char* countLabel);
// Filter "EvapCS files (*.csev)|*.csev|", extension "csev", starting in folder.
FileDialogData CsevFileDialogData(const std::string& folder);

} // namespace zefo
