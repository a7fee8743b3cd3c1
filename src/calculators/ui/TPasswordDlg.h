#pragma once
// "Sorry, this utility under development....": asks for a word before a utility that is not ready for
// everyone. OK closes only when the typed word (A-Z lower-cased, calculators/access_word.h) equals the
// caller's word; otherwise the box "Wrong word!" says "Try more to get the access" and the dialog stays.
// Quit closes with Cancel. No part of the program opens it yet, and it stores no word.
#include "platform/ui/Dialog.h"

#include <string>

namespace zefo {

class TPasswordDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 31014;
    static constexpr int kWord = 35581;
    static constexpr int kWordLimit = 100;

    // expected: the caller's word, compared as given.
    TPasswordDlg(QWidget* parent, std::string expected, int resource = kResource);
    ~TPasswordDlg() override;

protected:
    void CmOk() override;

private:
    std::string m_expected;
};

} // namespace zefo
