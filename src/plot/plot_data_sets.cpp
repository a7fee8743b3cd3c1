// The data sets of one-dimensional plots: attaching, appending and copying curves, and their error
// distributions. A plot keeps copies: the caller may free its distributions at once.
#include "plot/TMyPlot.h"

#include "numerics/distribution2.h"

#include <cstdio>
#include <cstring>

namespace zefo {

namespace {

constexpr const char* kReferenceName = "Reglage";   // the dimension text of the setting fragment's curve

const char* nameOf(const char* const* names, int i)
{
    return names && names[i] ? names[i] : " ";
}

// A set from its copy: the reference flag from the copy's name, then the copy renamed.
PlotDataSet makeSet(std::unique_ptr<distribution2> copy, const char* copyName, double weight, const char* name)
{
    PlotDataSet set;
    set.reference = std::strcmp(copy->GetName(), kReferenceName) == 0;
    copy->SetDimension(copyName);
    set.data = std::move(copy);
    set.weight = weight;
    set.name = name;
    return set;
}

std::string indexedName(int index, const char* suffix)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d %s", index, suffix);
    return text;
}

// The inputs of positive weight and a distribution as sets behind the present ones, in order. A null input
// is skipped rather than followed: callers are expected never to give one with a positive weight.
// copyName: the name of every copy, or null for "%02d plot1" with the set's index.
template <class Distribution>
void appendCopies(std::vector<PlotDataSet>& list, int n, const Distribution* const* sets, const char* const* names,
                  const double* weights, const char* copyName)
{
    for (int i = 0; i < n; ++i) {
        if (!(weights[i] > 0.0) || !sets[i])
            continue;
        const std::string name = copyName ? copyName : indexedName(static_cast<int>(list.size()), "plot1");
        list.push_back(makeSet(std::make_unique<distribution2>(*sets[i]), name.c_str(), weights[i], nameOf(names, i)));
    }
}

bool hasPositiveValue(const distribution& d)
{
    for (int i = 0; i <= d.GetNumberOfBins(); ++i)
        if (d.GetBin(i) > 0.0)
            return true;
    return false;
}

void takeErrors(std::unique_ptr<distribution>& slot, const distribution& errors)
{
    if (slot)
        slot->Assign(errors);
    else
        slot = std::make_unique<distribution>(errors);
}

} // namespace

void TMyPlot::beginDataSets(int legendMode, bool colored, int curveMode, bool markers, int newKind)
{
    this->legendMode = legendMode;
    this->colored = colored;
    this->curveMode = curveMode;
    this->markers = markers;
    valueBlock = -1;
    if (count() > 0)
        ClearData();
    kind = newKind;
}

void TMyPlot::AttachDistributions(int n, const distribution* const* sets, const char* const* names,
                                  const double* weights, int legendMode, bool colored, int curveMode,
                                  bool markers)
{
    beginDataSets(legendMode, colored, curveMode, markers, kPlotDistributions);
    dataSets.clear();
    appendCopies(dataSets, n, sets, names, weights, nullptr);
}

int TMyPlot::AttachDistributions2(int n, const distribution2* const* sets, const char* const* names,
                                  const double* weights, int legendMode, bool colored, int curveMode,
                                  bool markers)
{
    beginDataSets(legendMode, colored, curveMode, markers, kPlotDistributions2);
    dataSets.clear();
    appendCopies(dataSets, n, sets, names, weights, "02 plot1");
    return n;
}

void TMyPlot::SetSingleDistribution2(const distribution2& set, const char* name, int legendMode, bool colored,
                                     int curveMode, bool markers)
{
    beginDataSets(legendMode, colored, curveMode, markers, kPlotDistributions2);
    dataSets.clear();
    PlotDataSet single = makeSet(std::make_unique<distribution2>(set), "02 plot1", 1.0, name ? name : " ");
    single.reference = true;
    dataSets.push_back(std::move(single));
}

void TMyPlot::AppendDistributions(int n, const distribution* const* sets, const char* const* names,
                                  const double* weights)
{
    appendCopies(dataSets, n, sets, names, weights, nullptr);
}

void TMyPlot::AppendDistributions2(int n, const distribution2* const* sets, const char* const* names,
                                   const double* weights)
{
    appendCopies(dataSets, n, sets, names, weights, nullptr);
}

void TMyPlot::SetReferenceDistribution(int index, const distribution* errors)
{
    if (index < 0 || index >= static_cast<int>(dataSets.size()) || !errors || !hasPositiveValue(*errors))
        return;
    takeErrors(dataSets[static_cast<std::size_t>(index)].yError, *errors);
}

void TMyPlot::SetXErrorDistribution(int index, const distribution* errors)
{
    if (index < 0 || index >= static_cast<int>(dataSets.size()) || !errors || !hasPositiveValue(*errors))
        return;
    takeErrors(dataSets[static_cast<std::size_t>(index)].xError, *errors);
}

void TMyPlot::CopyDataSets(const TMyPlot& other)
{
    if (&other == this)
        return;
    beginDataSets(other.legendMode, other.colored, other.curveMode, other.markers, other.kind);
    dataSets.clear();
    for (const PlotDataSet& from : other.dataSets) {
        PlotDataSet set;
        if (from.data)
            set.data = std::make_unique<distribution2>(*from.data);
        set.weight = from.weight;
        set.reference = from.reference;
        set.shown = from.shown;
        set.name = from.name;
        dataSets.push_back(std::move(set));
    }
}

} // namespace zefo
