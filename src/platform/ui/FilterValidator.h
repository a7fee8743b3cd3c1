#pragma once
// The character filter of an edit cell: the cell takes only characters of its set, typed or pasted.
// The set is written as the dialogs give it: "0-9.eE+ -" is the digits, '.', 'e', 'E', '+', ' ' and '-';
// "a-b" is every character from a to b, and a '-' that does not stand between two characters is itself.
// The filter judges characters only: whether the text is a number is the dialog's check on OK.
//
//     cell->setValidator(new FilterValidator("0-9.eE+ -", cell));    // or SetCellFilter(cell, "...")
#include <QValidator>

#include <bitset>
#include <string_view>

namespace zefo {

class FilterValidator : public QValidator {
    Q_OBJECT
public:
    explicit FilterValidator(std::string_view set, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
    bool admits(QChar c) const { return c.unicode() < 256 && m_set[c.unicode()]; }
private:
    std::bitset<256> m_set;
};

} // namespace zefo
