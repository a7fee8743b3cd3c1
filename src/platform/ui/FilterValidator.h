#pragma once
// The character filter of an edit cell: the cell takes only characters of its set, typed or pasted.
// The set is written as the dialogs give it: "0-9.eE+ -" is the digits, '.', 'e', 'E', '+', ' ' and '-'.
// "a-b" between two characters of one kind (two digits, two lower-case or two upper-case letters, two
// other signs) in rising order is every character from a to b, as "0-9", "A-Z" or "(-}"; any other '-'
// is itself: "0-9.-eE" holds '.', '-', 'e' and 'E', and "0-9.eE+- " ends in '+', '-' and ' '.
//
// A number cell (a set of the digits with at most blanks, '.', signs and exponent letters besides) takes
// every character of a number as a physicist types it: signs, a point and exponents, whatever its set
// leaves out, so that no typed number is changed by a dropped character ("1e5" read as 15, "-5" as 5).
// What the set leaves out says what the cell's value is: without '-' it is 0 or more, without '.' a whole
// number, and without '.' and an exponent letter a whole number written in digits. The dialog refuses at
// OK a typed text that breaks this (Dialog, TypedNumberFault); the filter judges characters only.
//
//     cell->setValidator(new FilterValidator("0-9.eE+ -", cell));    // or SetCellFilter(cell, "...")
#include "base/typed_quantity.h"

#include <QValidator>

#include <bitset>
#include <string_view>

namespace zefo {

class FilterValidator : public QValidator {
    Q_OBJECT
public:
    explicit FilterValidator(std::string_view set, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
    bool admits(QChar c) const { return c.unicode() < 256 && m_admitted[c.unicode()]; }
    // Whether the set is that of a number cell, and what its value must be then.
    bool isNumberCell() const { return m_numberCell; }
    NumberCellRule numberRule() const { return m_rule; }
private:
    std::bitset<256> m_admitted;
    bool m_numberCell = false;
    NumberCellRule m_rule;
};

} // namespace zefo
