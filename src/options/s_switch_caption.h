#pragma once
// A two-state switch of the set-up panel: an option value that is 0 or 1 and the caption shown for each.
#include <string>

namespace zefo {

struct s_switch_caption {
    int* value = nullptr;       // the option field the switch shows and sets; not owned
    std::string captions[2];    // shown for 0 and for 1

    // The caption of the value in force; the first for a value other than 1.
    const std::string& Caption() const { return captions[value && *value == 1 ? 1 : 0]; }
    void Toggle()
    {
        if (value)
            *value = *value == 1 ? 0 : 1;
    }
};

} // namespace zefo
