#include "platform/ui/FilterValidator.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(FilterValidator, AdmitsExactlyTheCharactersOfItsSet)
{
    struct Row { const char* set; const char* text; bool admitted; } rows[] = {
        {"0-9.eE+ -", "1.5e-3", true},
        {"0-9.eE+ -", " +2E+10 ", true},
        {"0-9.eE+ -", "1,5", false},               // no decimal comma
        {"0-9.eE+ -", "1.5x", false},
        {"0-9.eE+ -", "", true},
        {"0-9. ", "-1", false},                    // no minus in this set
        {"0-9.", "12 ", false},
        {"0-9", "0.5", false},
        {"0-9.+-", "-+3", true},                   // a '-' at the end is itself
        {"0-9*.-", "*-.", true},
        {"(-} ", "Abc {x}", true},                 // every character from '(' to '}'
        {"(-} ", "a~", false},
        {"(-} ", "'", false},                      // just below '('
        {"0-9.eE+ -", "\xc2\xb5", false},           // "µ", outside the set
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << '"' << row.set << "\" on \"" << row.text << '"');
        FilterValidator validator(row.set);
        QString text = QString::fromUtf8(row.text);
        int pos = 0;
        EXPECT_EQ(validator.validate(text, pos) == QValidator::Acceptable, row.admitted);
    }
}
