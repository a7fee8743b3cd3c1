#pragma once
// Message boxes with the style words of the old platform (user_hooks.h): the button set in the low
// nibble, the icon above it, MB_DEFBUTTON2/3 for the default button. Caption and text appear exactly as
// given (plain text). Each line break of the program's texts, "\n", "\r\n", "\n\r" or a lone "\r", is one
// line break of the box. The answer is IDOK, IDCANCEL, IDYES, ... of the button pressed;
// closing the box without a button (ESC, close box) answers Cancel when the box has it, otherwise the
// last button of the set (OK, No, Ignore).
//
// Code outside the windows asks through MessageBox() in user_hooks.h, which reaches ShowMessageBox when
// the Qt hooks are installed and a scripted answer in tests.
#include <string>

class QWidget;

namespace zefo {

// The text with each of those line breaks made one "\n".
std::string MessageBoxText(const std::string& text);

int ShowMessageBox(QWidget* parent, const std::string& caption, const std::string& text, unsigned style);

} // namespace zefo
