#pragma once
// The pocket calculator's engine: one key at a time, as the calculator window sends them (a button's id
// and a typed key are the same code). It keeps the shown number as text with a separate sign, the left
// operand in an accumulator and the operator waiting for its right operand:
// - digits, '.' and backspace edit the shown number;
// - '+', '-', '*', '/', 'X' (x^y), '%', '=' and Enter (13) apply the waiting operator and wait with the new
//   one; '%' after '*' or '/' takes the number as a percentage, after '+' or '-' as a percentage of the
//   accumulator (200 + 10 % gives 220);
// - 'E' exp, 'G' lg, 'N' ln, 'Q' sqrt, 'I' sin, 'S' cos, 'T' tan, 'A' asin, 'O' acos, 'R' to radians, 'D' to
//   degrees act on the shown number at once; the trigonometric keys work in the angle unit in force;
// - '_' changes the sign, 'C' clears, Esc (27) asks the window to close.
// A division by zero, a logarithm, root, power or inverse sine/cosine out of its domain, or a result that
// is not a finite number shows "Error"; then only 'C' and Esc act.
#include <string>

namespace zefo {

class PocketCalculator {
public:
    enum State { kReady = 0, kEntering = 1, kError = 2 };
    enum AngleUnit { kDegrees = 0, kRadians = 1 };
    static constexpr int kEnter = 13;
    static constexpr int kEscape = 27;
    static constexpr int kBackspace = 8;
    static constexpr std::size_t kMaxDigits = 22;

    PocketCalculator() { Clear(); }

    // Acts on one key; true when the key asks the window to close (Esc).
    bool ProcessKey(int key);

    // Sets the number text and the sign from a value: "%0.8e" outside 1e-8 <= |v| <= 1e8 (0 included),
    // else at most 13 decimals, rounded to 12 when that rounds up, with trailing zeros and a lone last
    // digit after five zeros dropped ("1024.0000000000002" shows "1024"). Not finite: Error.
    void FormatCalcNumber(double value);

    // What the display shows: the sign, then the number text.
    std::string Display() const { return (m_negative ? "-" : "") + m_text; }
    State state() const { return m_state; }
    char pendingOperator() const { return m_pending; }
    double accumulator() const { return m_accumulator; }
    AngleUnit angleUnit() const { return m_unit; }
    void SetAngleUnit(AngleUnit unit) { m_unit = unit; }

private:
    void Clear();
    void Error();
    void StartEntry();
    void Append(char c);
    double ShownNumber() const;
    void OperatorKey(int key, double x);
    void FunctionKey(int key, double x);

    State m_state = kReady;
    char m_pending = '=';
    std::string m_text;
    bool m_negative = false;
    double m_accumulator = 0.0;
    AngleUnit m_unit = kDegrees;
};

} // namespace zefo
