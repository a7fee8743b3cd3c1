#include "dialogs/optics/ui/rotation_fit_delay_registrations.h"

#include "beamline/BLOCK_Delay.h"
#include "beamline/BLOCK_Fit.h"
#include "beamline/BLOCK_Rotate.h"
#include "beamline/BLOCK_Shift.h"
#include "dialogs/optics/ui/TDelayDlg.h"
#include "dialogs/optics/ui/TDelayFileDlg.h"
#include "dialogs/optics/ui/TFitDlg.h"
#include "dialogs/optics/ui/TRotateDlg.h"
#include "dialogs/optics/ui/TShiftDlg.h"
#include "platform/ui/DialogRegistry.h"
#include "session/Session.h"

#include <algorithm>

namespace zefo {

namespace {

// The block dialogs these dialogs open (general settings, matrix, beam) come through the registry too.
TDOB::DialogOpener registryOpener(DialogRegistry& registry, Session& session)
{
    return [&registry, &session](int resource, BLOCK& block, QWidget* parent) {
        return registry.Open(resource, {parent, session, 0, nullptr, &block});
    };
}

} // namespace

void RegisterRotationFitDelayDialogs(DialogRegistry& registry)
{
    using Mode = DialogRegistry::Mode;
    registry.Register(TRotateDlg::kResource, "TRotateDlg", Mode::Modal, [&registry](const DialogRequest& r) -> Dialog* {
        auto* block = dynamic_cast<BLOCK_Rotate*>(r.block);
        return block ? new TRotateDlg(r.parent, *block, TRotateDlg::kResource, registryOpener(registry, r.session))
                     : nullptr;
    });
    registry.Register(TShiftDlg::kResource, "TShiftDlg", Mode::Modal, [&registry](const DialogRequest& r) -> Dialog* {
        auto* block = dynamic_cast<BLOCK_Shift*>(r.block);
        return block ? new TShiftDlg(r.parent, *block, TShiftDlg::kResource, registryOpener(registry, r.session))
                     : nullptr;
    });
    registry.Register(TFitDlg::kResource, "TFitDlg", Mode::Modal, [&registry](const DialogRequest& r) -> Dialog* {
        auto* block = dynamic_cast<BLOCK_Fit*>(r.block);
        return block ? new TFitDlg(r.parent, *block, TFitDlg::kResource, r.session,
                                   registryOpener(registry, r.session))
                     : nullptr;
    });
    registry.Register(TDelayDlg::kResource, "TDelayDlg", Mode::Modal, [&registry](const DialogRequest& r) -> Dialog* {
        auto* block = dynamic_cast<BLOCK_Delay*>(r.block);
        return block ? new TDelayDlg(r.parent, *block, TDelayDlg::kResource, r.session,
                                     registryOpener(registry, r.session))
                     : nullptr;
    });
    registry.Register(TDelayFileDlg::kResource, "TDelayFileDlg", Mode::Modal, [](const DialogRequest& r) -> Dialog* {
        auto* block = dynamic_cast<BLOCK_Delay*>(r.block);
        if (!block)
            return nullptr;
        EfficiensyRegion& region = block->RateStruct().GetRegion(std::clamp(r.argument, 0, 2));
        return new TDelayFileDlg(r.parent, region, TDelayFileDlg::kResource,
                                 r.session.options.paths.folderCalibrations);
    });
}

} // namespace zefo
