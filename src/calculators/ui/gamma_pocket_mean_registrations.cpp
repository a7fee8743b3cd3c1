#include "calculators/ui/gamma_pocket_mean_registrations.h"

#include "calculators/ui/TCalc.h"
#include "calculators/ui/TErrorMeanDlg.h"
#include "calculators/ui/TGammaDetector.h"
#include "numerics/numerics_in_force.h"
#include "numerics/random_numbers.h"
#include "platform/ui/DialogRegistry.h"
#include "session/Session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/s_gamma_detector.h"
#include "transport/transport_in_force.h"

namespace zefo {

void RegisterGammaPocketAndMeanDialogs(DialogRegistry& registry)
{
    // OK rebuilds the stored isomers once, so that their detection values follow the new detector.
    registry.Register(TGammaDetector::kResource, "TGammaDetector", DialogRegistry::Mode::Modeless,
                      [](const DialogRequest& r) -> Dialog* {
                          Session& session = r.session;
                          return new TGammaDetector(r.parent, GlobalGammaDetector(session.calculation),
                                                    session.options, session.calculation, session.windows,
                                                    [&session] {
                                                        RebuildIsomerStore(CalculationContextOf(session));
                                                    });
                      });
    registry.Register(TCalc::kResource, "TCalc", DialogRegistry::Mode::Modeless,
                      [](const DialogRequest& r) -> Dialog* { return new TCalc(r.parent); });
    registry.Register(TErrorMeanDlg::kResource, "TErrorMeanDlg", DialogRegistry::Mode::Modeless,
                      [](const DialogRequest& r) -> Dialog* {
                          Session& session = r.session;
                          return new TErrorMeanDlg(r.parent, session.options, session.calculation,
                                                   session.windows, GlobalRandom(session.numerics));
                      });
}

} // namespace zefo
