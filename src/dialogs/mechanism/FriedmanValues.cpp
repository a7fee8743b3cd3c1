#include "dialogs/mechanism/FriedmanValues.h"

#include "base/number_text.h"
#include "dialogs/mechanism/fragment_model_services.h"
#include "nucdata/Cproj.h"
#include "options/Options.h"

namespace zefo {

namespace fid = friedman_ids;

FriedmanKept FriedmanKept::From(const Options& options, double g)
{
    return {options.option.Friedman_Mode, options.option.Friedman_Apf, options.option.Friedman_Coulomb, g};
}

void FriedmanKept::WriteTo(Options& options) const
{
    options.option.Friedman_Mode = mode;
    options.option.Friedman_Apf = prefragment;
    options.option.Friedman_Coulomb = coulomb;
}

FriedmanDisplay FriedmanValues(const FragmentationReaction& reaction, const Options& options,
                               FragmentModelServices& models)
{
    FriedmanDisplay display;
    display.prefragmentShown = options.option.Friedman_Apf != 0;
    if (!reaction.projectile || !reaction.material) {
        for (const int id : {fid::kQgg, fid::kSurface, fid::kSum, fid::kWidth, fid::kPrefragmentName,
                             fid::kPrefragmentMass})
            display.texts.push_back({id, " "});
        return display;
    }
    const Celement& fragment = reaction.fragment;
    Celement working = fragment;
    double M = fragment.GetAValue();
    if (display.prefragmentShown) {
        M = models.PrefragmentMass(fragment, working);
        display.texts.push_back({fid::kPrefragmentName, working.Name()});
        display.texts.push_back({fid::kPrefragmentMass, StringPrintf("%.1f", M)});
    }
    double Qgg = 0.0, dS = 0.0;
    if (!fragment.SameNucleus(*reaction.projectile)) {
        Qgg = models.SeparationEnergy(working);
        dS = models.PrefragmentExcitation(static_cast<int>(M));
    }
    display.texts.push_back({fid::kQgg, StringPrintf("%.1f", Qgg)});
    display.texts.push_back({fid::kSurface, StringPrintf("%.1f", dS)});
    display.texts.push_back({fid::kSum, StringPrintf("%.1f", Qgg + dS)});
    display.texts.push_back({fid::kWidth, StringPrintf("%.1f", models.MomentumWidth(fragment, 2, true, false))});
    return display;
}

} // namespace zefo
