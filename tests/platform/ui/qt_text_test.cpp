#include "platform/ui/qt_text.h"

#include <gtest/gtest.h>

using namespace zefo;

// The files carry Latin-1 bytes ("±" is 0xB1, "°" 0xB0); the program's own texts are UTF-8.
TEST(ToQString, ShowsFileBytesAndProgramTextsAlike)
{
    struct Row { const char* what; std::string bytes; QString shown; } rows[] = {
        {"a unit read from a document", "(\xB1)mm", QString::fromUtf8("(±)mm")},
        {"a degree sign read from a document", "\xB0", QString::fromUtf8("°")},
        {"the same sign in the program's own text", "\xC2\xB0", QString::fromUtf8("°")},
        {"a plot label", "\xC2\xB5m", QString::fromUtf8("µm")},
        {"plain ASCII", "Energy", QStringLiteral("Energy")},
        {"a Latin-1 word with a letter after the sign", "5\xB0""C", QString::fromUtf8("5°C")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ToQString(row.bytes), row.shown);
    }
    EXPECT_EQ(ToStdString(QString::fromUtf8("°")), "\xC2\xB0");   // typed text: UTF-8
}
