#pragma once
// The units converter of the Utilities menu: a quantity, a value in one unit, and the value in another,
// recomputed as the user types. A text that is not a number says so instead of a result.
#include "platform/ui/Dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace zefo {

class UnitsConverterDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kQuantity = 101, kValue = 102, kFrom = 103, kTo = 104, kResult = 105;

    explicit UnitsConverterDlg(QWidget* parent);
    ~UnitsConverterDlg() override;

    QString resultText() const;

private:
    void quantityChosen();
    void recompute();

    QComboBox* m_quantity;
    QLineEdit* m_value;
    QComboBox* m_from;
    QComboBox* m_to;
    QLabel* m_result;
};

} // namespace zefo
