#pragma once
// The controls the fission plot-type dialogs share: the fragment-property variant (the property of the
// fission fragments to average along the chains, one or both fragments) and the cross-section variant
// (final or initial cross sections). The template decides the variant.
class QVBoxLayout;
class QWidget;

namespace zefo {

struct s_plot_range;

// Words of the range record the fission dialogs fill.
inline constexpr int kFissionModeWord = 4;       // Coulomb: 1 manual excitation; abrasion: region 0..3
inline constexpr int kFissionPropertyWord = 5;   // property item 0..7
inline constexpr int kFissionFragmentsWord = 6;  // 0 one fragment, 1 the sum of both
inline constexpr int kFissionStageWord = 7;      // 0 final, 1 initial cross sections

inline constexpr int kFragmentsGroup = 7360, kOneFragment = 7361, kBothFragments = 7362;
inline constexpr int kPropertyGroup = 7365, kFirstProperty = 7366, kProperties = 8;
inline constexpr int kStageGroup = 7390, kFinalCS = 7391, kInitialCS = 7392;

// Templates of the fragment-property variant (18827, 18829, 18831); the others show cross sections.
bool IsFissionPropertyTemplate(int resource);

void AddFissionPropertyControls(QVBoxLayout* column, int resource);
void AddFissionStageControls(QVBoxLayout* column);

// The property variant's set-up: the fragments and item radios after the range words; "<N>/ Z" hidden.
void SetUpFissionProperty(QWidget* dialog, const s_plot_range& range);
// Radios 7059..7061 named after the checked property: "<TKE>;  Z=const" ...
void UpdateFissionItemLabels(QWidget* dialog);
void StoreFissionProperty(const QWidget* dialog, s_plot_range& range);

void SetUpFissionStage(QWidget* dialog, const s_plot_range& range);
void StoreFissionStage(const QWidget* dialog, s_plot_range& range);

} // namespace zefo
