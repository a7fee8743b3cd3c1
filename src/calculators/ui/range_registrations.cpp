#include "calculators/ui/range_registrations.h"

#include "calculators/ui/TLastZDlg.h"
#include "calculators/ui/TLastZ_SR_Dlg.h"
#include "nucdata/Creglage.h"
#include "platform/ui/DialogRegistry.h"
#include "views/nucleus_choice.h"

#include <any>

namespace zefo {

void RegisterRangeDialogs(DialogRegistry& registry)
{
    registry.Register(TLastZDlg::kResource, "TLastZDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          EvaporationRangeRequest** question =
                              r.choice ? std::any_cast<EvaporationRangeRequest*>(&r.choice->record) : nullptr;
                          if (!question || !*question || !(*question)->kind || !(*question)->lastZ)
                              return nullptr;
                          const EvaporationRangeRequest& q = **question;
                          const Celement nucleus(q.fragment.Z, q.fragment.N, q.fragment.Z, 0);
                          return new TLastZDlg(r.parent, r.session, nucleus, *q.kind, *q.lastZ);
                      });
    registry.Register(TLastZ_SR_Dlg::kResource, "TLastZ_SR_Dlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          if (!r.choice || !r.choice->nucleus)
                              return nullptr;
                          return new TLastZ_SR_Dlg(r.parent, r.session, *r.choice->nucleus);
                      });
}

int AskEvaporationRangeByDialog(DialogRegistry& registry, Session& session, QWidget* parent,
                                const EvaporationRangeFragment& fragment, int& kind, int& lastZ)
{
    EvaporationRangeRequest question{fragment, &kind, &lastZ};
    NucleusChoice choice;
    choice.record = &question;
    DialogRequest request{parent, session};
    request.choice = &choice;
    return registry.Open(TLastZDlg::kResource, request);
}

} // namespace zefo
