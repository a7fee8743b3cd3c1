#pragma once
// The base of the four decay calculators: a choose-nucleus dialog on a nucleus whose results follow every
// valid entry, with settings that change at once in the options (so the whole program uses them while the
// dialog is open), "Quit" (and the close box) putting back the values kept at opening, and "Ok" keeping
// them and, with "Make it default" checked, writing the settings file. Nothing goes to the file before.
//
// Typed numbers (radius, excitation energy) are taken while they are numbers within their range; leaving a
// cell with anything else says so in a box and puts back the last good value.
#include "selection/ui/TCNSDlg.h"

#include <functional>
#include <optional>
#include <string>

class QHBoxLayout;
class QLayout;

namespace zefo {

class Session;

class Celement;
class DecayCells;
struct Options;

class DecayCalculatorDlg : public TCNSDlg {
    Q_OBJECT
public:
    static constexpr int kCodeGroup = 17360, kTunnelCode = 17361, kProtonCode = 17362, kRadiusCell = 7280;

    // What the dialogs open outside themselves; empty entries say that the part is not built yet.
    struct Services {
        std::function<void(QWidget* parent)> plot; // the chart of the model's half-lives ("Plot")
    };

protected:
    // The session whose options, data and line the dialog reads (the base needs only the line set-up).
    Session& session() const { return m_session; }
    // nucleus: read now, never written (not owned).
    DecayCalculatorDlg(QWidget* parent, Session& session, Celement& nucleus, const char* caption,
                       int resourceId, Services services);

    // Shows the results of the nucleus in the cells (only once set up).
    virtual void Recalculate() = 0;
    // The cells the dialog shows.
    virtual DecayCells& decayCells() = 0;
    // Keeps what Quit restores and fills the dialog's own controls; called by SetupWindow before the first
    // recalculation.
    virtual void SetupControls() = 0;

    void SetupWindow() override;
    void BeforeReadCells() override;
    // An entry that is not a nucleus: the results of the nucleus before are cleared, not kept.
    void AfterReadCells() override;
    void CmOk() override;
    // Before OK closes: the dialog's own last words to the settings.
    virtual void StoreSettings() {}

    Options& options() const;
    bool ready() const { return m_ready; }
    const Services& services() const { return m_services; }

    // The row of "Make it default" and the buttons "Plot" (7374, when plotting), "About" (when about) and
    // "Help", added under the results.
    void addBottomRow(bool plotting, bool about);

    // A typed number: the value while it is one number in [low, high]; leaving the cell with anything else
    // shows a box naming what and the range, and puts back last.
    struct NumberCell {
        int id;
        const char* what;
        const char* unit;
        double low, high;
        double last; // the last good value
    };
    // The cell's value when its text is a number within range (and keeps it as the last good one).
    std::optional<double> takeNumber(NumberCell& cell);
    void checkNumberOnLeave(NumberCell& cell);
    // Writes a value into a number cell ("%.4f" tidied) without reacting to it.
    void showNumber(const NumberCell& cell, double value);

    // The barrier-code radio buttons (17361 "0 - tunnel_f", 17362 protonCodeLabel, in the group 17360
    // "Code") and the radius cell (7280, "R = ... fm") of the proton and cluster calculators, bound to the
    // settings code and radius (not owned): a change goes to the settings at once and recalculates.
    QLayout* addBarrierControls(int& code, double& radius_fm, const char* protonCodeLabel);
    // Keeps the code and radius for Quit and shows them.
    void SetupBarrierControls();

    // "About Codes" (modal) and "Help" (the note on the half-life models).
    void About();
    void Help();

private:
    void Plot();
    void CodeChosen();
    void RadiusChanged();
    void RadiusLeft();

    Session& m_session;   // not owned
    Services m_services;
    bool m_ready = false;
    bool m_filling = false; // showNumber is writing a cell
    int* m_code = nullptr;  // the settings' barrier code and radius (not owned), when bound
    double* m_radius = nullptr;
    NumberCell m_radiusCell{kRadiusCell, "The radius parameter R", "fm", 0.0, 10.0, 0.0};
};

} // namespace zefo
