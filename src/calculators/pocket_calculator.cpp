/*
 * Runs a calculator as a state machine over single key codes. ProcessKey routes each key: digits,
 * point and backspace edit m_text, operators go to OperatorKey and functions to FunctionKey, and
 * both show their results through FormatCalcNumber. In the state kReady the shown number is a
 * finished value that the next digit replaces; in kEntering it is an operand still to be used.
 * m_accumulator holds the left operand while m_pending waits for the right one, so chains run from
 * left to right without precedence: 2 + 3 * 4 = gives 20.
 */
#include "calculators/pocket_calculator.h"

#include "base/number_text.h"

#include <cctype>
#include <cmath>

namespace zefo {

namespace {

constexpr double kDegreesToRadians = 0.017453292519943;
constexpr double kRadiansToDegrees = 57.2957795130823;
constexpr std::size_t kLongestPrintedNumber = 33;

bool IsOperatorKey(int key)
{
    switch (key) {
    case '+': case '-': case '*': case '/': case '=': case '%': case 'X': case PocketCalculator::kEnter:
        return true;
    default:
        return false;
    }
}

} // namespace

// The accumulator may keep its old value: with '=' waiting, the next operator overwrites it with
// the shown number. The angle unit is kept too.
void PocketCalculator::Clear()
{
    m_state = kReady;
    m_text = "0";
    m_negative = false;
    m_pending = '=';
}

void PocketCalculator::Error()
{
    m_state = kError;
    m_text = "Error";
    m_negative = false;
}

void PocketCalculator::StartEntry()
{
    if (m_state != kReady)
        return;
    m_state = kEntering;
    m_text = "0";
    m_negative = false;
}

void PocketCalculator::Append(char c)
{
    if (m_text.size() < kMaxDigits)
        m_text.push_back(c);
}

double PocketCalculator::ShownNumber() const
{
    const double x = ParseLeadingDouble(m_text.c_str());
    return m_negative ? -x : x;
}

bool PocketCalculator::ProcessKey(int key)
{
    // std::toupper is defined only for unsigned char values and EOF, so other key codes must not
    // reach it.
    if (key >= 0 && key < 256)
        key = std::toupper(key);
    if (key == kEscape)
        return true;
    if (m_state == kError && key != 'C')
        return false;
    if (key >= '0' && key <= '9') {
        StartEntry();
        // A lone 0 is a filler and gives way to the digit, so 0 then 5 shows 5; after "0." the
        // zero stays.
        if (m_text == "0")
            m_text.clear();
        Append(static_cast<char>(key));
        return false;
    }
    const double x = ShownNumber();
    if (IsOperatorKey(key)) {
        OperatorKey(key, x);
        return false;
    }
    switch (key) {
    case '.':
        StartEntry();
        if (m_text.find('.') == std::string::npos)
            Append('.');
        break;
    case kBackspace:
        // On a finished result this resets the text, so backspace clears a result as a whole and
        // shortens only an operand being entered.
        StartEntry();
        if (m_text.size() <= 1)
            m_text = "0";
        else
            m_text.pop_back();
        break;
    case '_':
        m_negative = !m_negative;
        break;
    case 'C':
        Clear();
        break;
    case 'E': case 'G': case 'N': case 'Q': case 'I': case 'S': case 'T': case 'A': case 'O': case 'R': case 'D':
        FunctionKey(key, x);
        break;
    default:
        break;
    }
    return false;
}

void PocketCalculator::OperatorKey(int key, double x)
{
    bool computed = false;
    // After a second operator in a row there is no new operand: nothing is computed and the new
    // operator just replaces the waiting one, so 5 + * 3 = gives 15.
    if (m_state == kEntering) {
        m_state = kReady;
        if (key == '%') {
            if (m_pending == '*' || m_pending == '/')
                x *= 0.01;
            else if (m_pending == '+' || m_pending == '-')
                x = m_accumulator * 0.01 * x;
        }
        double result = 0.0;
        switch (m_pending) {
        case '+': result = m_accumulator + x; computed = true; break;
        case '-': result = m_accumulator - x; computed = true; break;
        case '*': result = m_accumulator * x; computed = true; break;
        case '/':
            if (x == 0.0)
                Error();
            else {
                result = m_accumulator / x;
                computed = true;
            }
            break;
        case 'X':
            if (m_accumulator > 0.0) {
                // The power goes through the logarithm, so a base of 0 or below is an error even
                // for a whole exponent.
                result = std::exp(std::log(m_accumulator) * x);
                computed = true;
            } else {
                Error();
            }
            break;
        default:
            break;
        }
        if (computed) {
            m_accumulator = result;
            FormatCalcNumber(result);
        }
    }
    m_pending = static_cast<char>(key);
    if (!computed)
        m_accumulator = x;
}

void PocketCalculator::FunctionKey(int key, double x)
{
    const bool degrees = m_unit == kDegrees;
    double result = x;
    bool ok = true;
    switch (key) {
    case 'E': result = std::exp(x); break;
    case 'G': ok = x > 0.0; if (ok) result = std::log10(x); break;
    case 'N': ok = x > 0.0; if (ok) result = std::log(x); break;
    case 'Q': ok = x >= 0.0; if (ok) result = std::sqrt(x); break;
    case 'I': result = std::sin(degrees ? x * kDegreesToRadians : x); break;
    case 'S': result = std::cos(degrees ? x * kDegreesToRadians : x); break;
    case 'T': result = std::tan(degrees ? x * kDegreesToRadians : x); break;
    case 'A':
    case 'O':
        ok = x >= -1.0 && x <= 1.0;
        if (ok) {
            result = key == 'A' ? std::asin(x) : std::acos(x);
            if (degrees)
                result *= kRadiansToDegrees;
        }
        break;
    case 'R': result = degrees ? x * kDegreesToRadians : x; break;
    case 'D': result = degrees ? x : x * kRadiansToDegrees; break;
    default: break;
    }
    if (!ok)
        Error();
    else {
        m_accumulator = result;
        FormatCalcNumber(result);
    }
    // The result takes the place of the left operand and no operator waits any more: 2 + 9 Q =
    // shows 3. An error set above must survive, hence the test.
    if (m_state != kError) {
        m_state = kEntering;
        m_pending = '=';
    }
}

void PocketCalculator::FormatCalcNumber(double v)
{
    // A value that is not a finite number cannot be read back as an operand: it shows the error.
    if (!std::isfinite(v)) {
        Error();
        return;
    }
    std::string text;
    const double magnitude = std::fabs(v);
    if (magnitude > 1e8 || !(magnitude >= 1e-8)) {
        text = StringPrintf("%0.8e", v);
    } else {
        // A residue just below a round value is lifted: 2.9999999999998 becomes 3. A value that
        // would be rounded down keeps its 13 decimals.
        const double rounded = std::floor(v * 1e12 + 0.5) * 1e-12;
        text = StringPrintf("%0.13f", rounded > v ? rounded : v);
        auto dropTrailingZeros = [&text] {
            while (!text.empty() && text.back() == '0')
                text.pop_back();
        };
        dropTrailingZeros();
        // A last digit after five zeros is the residue of binary rounding (1024.0000000000002).
        const std::size_t n = text.size();
        // Without the test for the point, "5000000." would have its point turned into a zero, then
        // lose all its zeros and show 5.
        if (n >= 6 && text.compare(n - 6, 5, "00000") == 0 && text.back() != '.') {
            text.back() = '0';
            dropTrailingZeros();
        }
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    m_negative = !text.empty() && text.front() == '-';
    if (m_negative)
        text.erase(0, 1);
    if (text.size() > kLongestPrintedNumber) {
        Error();
        return;
    }
    m_text = text.substr(0, kMaxDigits + 1);
}

} // namespace zefo
