#pragma once
// A gate of the Monte Carlo transmission: a window [lower, upper] on the value of its component (both edges
// belong to the window) that accepts only the events inside it (mode 1) or rejects them (mode 2). A gate
// acts only when it is set: shown and of a mode other than 0 (off).
#include "montecarlo/TransPlot_component.h"

namespace zefo {

struct LineSetup;

class o_gate {
public:
    static constexpr int kOff = 0, kAcceptInside = 1, kRejectInside = 2;

    bool IsShown() const { return m_shown > 0; }
    void SetShown(signed char shown) { m_shown = shown; }
    int Mode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    double Lower() const { return m_lower; }
    double Upper() const { return m_upper; }
    void SetBounds(double lower, double upper)
    {
        m_lower = lower;
        m_upper = upper;
    }
    bool Inside(double value) const { return m_lower <= value && value <= m_upper; }
    bool IsSet() const { return m_shown != 0 && m_mode != 0; }
    TransPlot_component& Component() { return m_component; }
    const TransPlot_component& Component() const { return m_component; }
    void Assign(const o_gate& other) { *this = other; }

    // The mode. With repair (it needs the line's set-up) the gate is first made safe to use: a kind or
    // mode outside its table becomes 0, every reference that is missing, stale or not among the enabled
    // blocks up to the Faraday cup points to the stripper, and the gate goes off (mode 0) when one of the
    // references its kind needs was among them.
    int Normalize(bool repair, const LineSetup* setup = nullptr);
    // Shown flag and mode cleared (before a document is read); bounds and component stay.
    void ClearFlags()
    {
        m_shown = 0;
        m_mode = kOff;
    }

    bool operator==(const o_gate&) const = default;

private:
    double m_lower = -100.0;
    double m_upper = 100.0;
    TransPlot_component m_component;
    signed char m_shown = 0;
    int m_mode = kOff;
};

} // namespace zefo
