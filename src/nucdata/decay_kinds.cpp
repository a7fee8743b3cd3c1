#include "nucdata/decay_kinds.h"

#include <algorithm>
#include <initializer_list>

namespace zefo {

bool IsDecayModeOfKind(int status, int kind)
{
    const auto among = [status](std::initializer_list<int> codes) {
        return std::find(codes.begin(), codes.end(), status) != codes.end();
    };
    switch (kind) {
    case kDecayKindBetaMinus: return among({3, 4, 7, 13, 17});
    case kDecayKindBetaPlus: return among({2, 4, 6, 9, 12, 18});
    case kDecayKindProton: return among({8, 9, 10});
    case kDecayKindAlpha: return among({5, 6, 7, 10, 14});
    case kDecayKindFission: return status >= 11 && status <= 14;
    default: return false;
    }
}

} // namespace zefo
