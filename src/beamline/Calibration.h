#pragma once
// A detector channel tied to a physical quantity by a straight line kept in both directions:
// value = Ach x channel + Bch and channel = Av x value + Bv, so that Av = 1 / Ach and Bv = -Bch / Ach. A plot
// shows an axis in channels through it; a material block keeps one per measured quantity of its detector.
#include <string>

namespace zefo {

class Calibration {
public:
    // Ach = 1, Bch = 0 (so Av = 1, Bv = 0), mode 1. Without a name the quantity is "PhysValue".
    explicit Calibration(const char* name = nullptr);

    void Assign(const Calibration& other) { *this = other; }   // mode, the four coefficients and the name
    bool operator==(const Calibration&) const = default;

    // The channel-to-value pair; the value-to-channel pair follows. An Ach of 0 becomes 1e-20. Mode 1.
    void SetChannelCoefficients(double Ach, double Bch);
    // The value-to-channel pair; the other follows. An Av of 0 becomes 1e-20. Mode 0.
    void SetValueCoefficients(double Av, double Bv);
    void SetName(const char* name);   // null: "PhysValue"

    const char* GetName() const { return m_name.c_str(); }
    int GetMode() const { return m_mode; }   // 1 set through the channel pair, 0 through the value pair
    double GetAch() const { return m_Ach; }
    double GetBch() const { return m_Bch; }
    double GetAv() const { return m_Av; }
    double GetBv() const { return m_Bv; }
    double ChannelOf(double value) const { return m_Av * value + m_Bv; }

private:
    int m_mode = 1;
    double m_Ach = 1.0;
    double m_Bch = 0.0;
    double m_Av = 1.0;
    double m_Bv = 0.0;
    std::string m_name;
};

} // namespace zefo
