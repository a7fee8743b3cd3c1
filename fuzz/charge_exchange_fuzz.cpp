// Charge-exchange data files (charge_data/x<Zt>.data): read for a few projectiles and energies; a read
// that succeeds gives numbers, a failed one a status code.
#include "fuzz_support.h"

#include "nucdata/charge_exchange.h"
#include "nucdata/nuclear_data_in_force.h"

using namespace zefo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::WriteInput(fuzz::Scratch() / "bin" / "charge_data" / "x6.data", data, size);
    const double projectiles[][2] = {{92.0, 400.0}, {20.0, 10.0}, {8.0, 1500.0}};
    for (const auto& [Zp, E] : projectiles) {
        double bare = -1.0, one = -1.0;
        const int status = ReadChargeExchangeData(Zp, 6.0, E, bare, one);
        const bool known = status == kChargeDataOk ||
                           (status <= kChargeDataNoFirstLine && status >= kChargeDataBadShell);
        fuzz::Require(known, "charge exchange: an unknown status");
        fuzz::Require(status != kChargeDataOk || (bare != -1.0 && one != -1.0), "charge exchange: no sums");
    }
    return 0;
}
