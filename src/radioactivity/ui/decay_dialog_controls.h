#pragma once
// The parts the decay calculator dialogs share: their static cells, the two pictures of the decay-energy
// state (drawn here: a green check mark over "bound", a red cross over "Particle unbound"), the copy of a
// cell model into the controls, and the check and writing of "Make it default".
#include <QPixmap>

#include <string>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QWidget;

namespace zefo {

class DecayCells;
class Dialog;
struct Options;

constexpr int kMakeDefaultBox = 10519;   // "Make it default"
constexpr int kHelpButton = 9;           // the note on the half-life models
constexpr int kAboutButton = 9195;       // the references box of the barrier codes
constexpr const char* kHalfLifeDocument = "8_3/Halflives_v8_3_140.pdf";

// The picture of the bound (7340) or unbound (7341) state.
QPixmap DecayStateBitmap(int bitmapId);
// A label with the picture, carrying the control id.
QLabel* DecayStatePicture(QWidget* parent, int controlId, int bitmapId);

// Two labels with the pictures of the two states (both hidden until a model says otherwise), side by side.
QHBoxLayout* StatePictures(QWidget* parent, int boundId, int unboundId);
// The head of a calculator's results: "Masses from :" with the mass-model label (2670) in row 0 and, with
// description, the decay description (2671) in row 1, over columns columns.
QGridLayout* MassesHeader(QWidget* parent, int columns, bool description);

// A framed static cell for a result, with the control id.
QLabel* ResultCell(QWidget* parent, int id, int minimumWidth = 72);
// A plain static text (a row's label), with the control id when given (0: none).
QLabel* TextLabel(QWidget* parent, const char* text, int id = 0);
QCheckBox* MakeDefaultBox(QWidget* parent);

// Every cell of the model into the dialog's controls: texts where the model gives one, and visibility.
void ShowDecayCells(Dialog& dialog, const DecayCells& cells);

// OK with "Make it default" checked: writes the settings file; a failure is shown in a box.
void WriteSettingsIfDefault(Dialog& dialog, Options& options);

// Replaces the text of the closing button (IDCANCEL) of the choose-nucleus base.
void SetQuitText(Dialog& dialog);

} // namespace zefo
