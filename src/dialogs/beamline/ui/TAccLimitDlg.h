#pragma once
// "Edit  maximum slit value  (limit)": one number typed against an optional lower and upper bound, the
// quantity named in the caption and the prompt (an aperture limit or a slit position in mm, a matrix
// coefficient). The caller's value changes only on OK, and only to a value within the bounds (a value equal
// to a bound is accepted).
#include "platform/ui/Dialog.h"

#include <string>

namespace zefo {

class TAccLimitDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 6097;
    static constexpr int kValue = 6070, kPrompt = 6071, kUpperBound = 6063, kLowerBound = 6064;
    static constexpr double kNoBound = -777.0;

    // value: not owned, written on OK; lower, upper: kNoBound for none; name: caption and prompt.
    TAccLimitDlg(QWidget* parent, double* value, double lower, double upper, const char* name,
                 int resource = kResource);
    ~TAccLimitDlg() override;

    // The characters the value cell takes and the format it shows the value in (a matrix coefficient
    // takes exponents and is shown with its significant digits).
    void SetValueCharacters(std::string characters, std::string format);

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    double* m_value;
    double m_lower;
    double m_upper;
    std::string m_name;
    std::string m_characters = "0-9. -";
    std::string m_format = "%.2f";
};

} // namespace zefo
