#include "settings/schema_targets.h"

#include "base/number_text.h"

#include <cstdint>
#include <string_view>

namespace zefo {

namespace {

template <class T>
bool holdsBound(const SchemaTarget& target)
{
    const T* t = std::get_if<T>(&target);
    if (!t)
        return false;
    if constexpr (std::is_pointer_v<T>)
        return *t != nullptr;
    else if constexpr (requires { t->get; t->set; })
        return t->get && t->set;
    else
        return true;
}

} // namespace

IntTarget IntTarget::Of(int& value)
{
    return {[&value] { return value; }, [&value](int v) { value = v; }};
}

IntTarget IntTarget::Of(short& value)
{
    return {[&value] { return static_cast<int>(value); },
            [&value](int v) { value = static_cast<short>(static_cast<std::int16_t>(v)); }, -32768, 32767};
}

RealTarget RealTarget::Of(double& value)
{
    return {[&value] { return value; }, [&value](double v) { value = v; }};
}

TextTarget TextTarget::Of(std::string& text)
{
    return {[&text] { return text.c_str(); }, [&text](const char* v) { text = v ? v : ""; }};
}

TextTarget TextTarget::Of(std::string& text, std::size_t maxLength)
{
    return {[&text] { return text.c_str(); },
            [&text, maxLength](const char* v) { text.assign(v ? FirstCharacters(v, maxLength) : ""); }, maxLength};
}

bool TargetFitsKind(int kind, const SchemaTarget& target)
{
    switch (kind) {
    case 0: case 23: case 37: case 38: case 46: case 61: case 65: case 71:
        return holdsBound<TextTarget>(target);
    case 1: case 17: case 24: case 26: case 27: case 34: case 42: case 43: case 44: case 45: case 48: case 50:
    case 60: case 62: case 66: case 70: case 72: case 74: case 77:
        return holdsBound<IntTarget>(target);
    case 2: case 36: case 39: case 40: case 41: case 55: case 56: case 57: case 58: case 59: case 73:
        return holdsBound<RealTarget>(target);
    case 3: {
        const NucleusTarget* n = std::get_if<NucleusTarget>(&target);
        return n && n->nucleus;
    }
    case 4:
        return holdsBound<Cproj*>(target);
    case 6: {
        const s_switch_caption* c = std::get_if<s_switch_caption>(&target);
        return c && c->value;
    }
    case 10: case 11: case 12: case 13: case 32: case 47:
        return holdsBound<CompoundTarget>(target);
    case 14:
        return holdsBound<Calibration*>(target);
    case 16:
        return holdsBound<BLOCK_Optic*>(target);
    case 18: case 19:
        return holdsBound<s_slit_one*>(target);
    case 20: {
        const MatrixRowTarget* r = std::get_if<MatrixRowTarget>(&target);
        return r && r->matrix;
    }
    case 21: case 22: case 25:
        return holdsBound<BLOCK*>(target);
    case 33: case 54:
        return holdsBound<Creglage*>(target);
    case 49:
        return holdsBound<ExcitationRegionTarget>(target);
    case 51: case 52: case 67: case 68:
        return holdsBound<BLOCK_Wedge*>(target);
    case 63: {
        const HighOrderCountTarget* t = std::get_if<HighOrderCountTarget>(&target);
        return t && t->block;
    }
    case 64: {
        const HighOrderLineTarget* t = std::get_if<HighOrderLineTarget>(&target);
        return t && t->block;
    }
    case 75:
        return holdsBound<o_gate*>(target);
    case 76:
        return holdsBound<GateComponentTarget>(target);
    case 78:
        return holdsBound<s_fit_variable*>(target);
    default:
        return false;
    }
}

} // namespace zefo
