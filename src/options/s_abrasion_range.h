#pragma once
// How far down the chart a calculation of many nuclei goes, as the range questions of the abrasion-ablation
// and secondary-reaction calculations read it: whether to ask the user and the last Z to calculate.
namespace zefo {

struct s_abrasion_range {
    // 0 and 3: the question closes at once with its current entries; 1: it asks; 2: it asks once and
    // then becomes 3 (a plot that computes many nuclei).
    int callerMode = 1;
    int lastZ = 1;   // the lowest Z to calculate
};

} // namespace zefo
