#include "resultplots/curve_window.h"

#include <utility>

namespace zefo {

distribution& CurvePanel::add(std::unique_ptr<distribution> curve, std::string name, double weight)
{
    curves.push_back(std::move(curve));
    names.push_back(std::move(name));
    weights.push_back(weight);
    return *curves.back();
}

YRange ValidYRange(double low, double high)
{
    if (low < high)
        return {low, high};
    return {1e-3, 1.0};
}

std::string ReactionLabel(const std::string& projectile, const std::optional<std::string>& target)
{
    return projectile + " + " + (target ? *target : std::string("no target"));
}

} // namespace zefo
