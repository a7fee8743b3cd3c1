#include "beamline/selected_fragment.h"

#include "beamline/LineSetup.h"
#include "nucdata/Creglage.h"

#include <memory>

namespace zefo {

Creglage& SelectedFragment(LineSetup& setup)
{
    if (!setup.secondFragment)
        setup.secondFragment = setup.settingFragment ? std::make_unique<Creglage>(*setup.settingFragment)
                                                     : std::make_unique<Creglage>(setup.OptionRecord(), 1, 0, 1);
    return *setup.secondFragment;
}

} // namespace zefo
