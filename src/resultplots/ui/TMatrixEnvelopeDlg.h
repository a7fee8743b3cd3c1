#pragma once
// "Envelope of First order matrix elements": which first-order matrix elements the plot along the line
// shows (components, the "L" row, global or local matrices, units, diagonal or coupling elements). It
// edits the [MatrixEnvelope] settings in place; "Plot" stores the choices (and with "Make it default"
// writes the settings file at once) and ends with OK, "Quit" leaves the settings as they were.
#include "platform/ui/Dialog.h"

namespace zefo {

struct Options;

class TMatrixEnvelopeDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 11307;
    static constexpr int kXX = 15501, kYY = 15502, kBoth = 15503;                 // "Components"
    static constexpr int kLRow = 15504;                                          // "Add \"L\" row"
    static constexpr int kGlobal = 15509, kLocal = 15510, kGlobalLocal = 15511;  // "Matrices"
    static constexpr int kMm = 15516, kCm = 15517;                               // "Dimension"
    static constexpr int kDiagonal = 15526, kOffDiagonal = 15527, kAll = 15528;  // "Show "
    static constexpr int kMakeDefault = 10519;
    static constexpr int kPlot = 15520;

    TMatrixEnvelopeDlg(QWidget* parent, Options& options);
    ~TMatrixEnvelopeDlg() override;

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    Options& m_options;
};

} // namespace zefo
