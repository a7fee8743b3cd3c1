#include "views/ui/TShowMCtrans.h"

namespace zefo {

TShowMCtrans::TShowMCtrans(QWidget* parent, const MonteCarloStatsReport::Run& run, std::string saveFolder)
    : TListShowWindow(parent, static_cast<int>(run.isotopes.size() + run.blocks.size() * 8 + 20), 1,
                      std::move(saveFolder))
{
    setObjectName(QStringLiteral("TShowMCtrans"));
    setWindowTitle(QStringLiteral(" Monte Carlo transmission statistics by blocks"));
    for (const std::string& line : MonteCarloStatsReport::Build(run)) AddLine(line);
}

} // namespace zefo
