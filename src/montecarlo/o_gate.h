#pragma once
// A gate of the Monte Carlo transmission plots: whether it is shown, its kind (0: not in use) and its two
// bounds.
namespace zefo {

class o_gate {
public:
    bool IsShown() const { return m_shown; }
    void SetShown(bool shown) { m_shown = shown; }
    int Kind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    double Lower() const { return m_bounds[0]; }
    double Upper() const { return m_bounds[1]; }
    void SetBounds(double lower, double upper)
    {
        m_bounds[0] = lower;
        m_bounds[1] = upper;
    }
    // A gate counts when it is shown and has a kind.
    bool IsSet() const { return m_shown && m_kind != 0; }
    // Clears the flags of the gate (shown, kind); the bounds stay.
    void ClearFlags()
    {
        m_shown = false;
        m_kind = 0;
    }
    bool operator==(const o_gate&) const = default;
private:
    bool m_shown = false;
    int m_kind = 0;
    double m_bounds[2] = {0.0, 0.0};
};

} // namespace zefo
