/*
 * Builds, fills and reads the radio groups that the fission dialogs have in common. A dialog adds
 * one variant's controls while it is constructed, sets them from the range record in its set-up,
 * and stores them back on OK. The functions keep no state of their own: they find controls by id
 * in the dialog passed in, so the choice lives in the radios and the record. Radio positions
 * double as the stored word values, which ties the order of ids and items to the records.
 */
#include "dialogs/plotoptions/ui/fission_plot_controls.h"

#include "base/number_text.h"
#include "dialogs/plotoptions/ui/plot_type_controls.h"
#include "options/plot_chain_records.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace zefo {

namespace {

struct PropertyItem {
    const char* radioText;
    const char* name;   // in the labels of the sums
};
// The position in this table is both the offset from kFirstProperty and the value stored in the
// property word: dA_in is 2, with radio id 7368. Reordering entries would change the meaning of
// stored records.
constexpr std::array<PropertyItem, kProperties> kItems{{
    {"Kinetic energy in CMS  (final fragment(s))", "TKE"},
    {"Excitation energy of fragment(s)", "TXE"},
    {"dA_in", "dA_in"},
    {"dN_in", "dN_in"},
    {"dZ_in", "dZ_in"},
    {"dA_out", "dA_out"},
    {"dN_out", "dN_out"},
    {"dZ_out", "dZ_out"},
}};

} // namespace

// This must agree with the controls a dialog creates: 18829 gives the property variant, while
// 18828 gives the cross-section one.
bool IsFissionPropertyTemplate(int resource) { return resource == 18827 || resource == 18829 || resource == 18831; }

void AddFissionPropertyControls(QVBoxLayout* column, int resource)
{
    column->addWidget(RadioGroupBox(kFragmentsGroup, QStringLiteral("Fragments"),
                                    {{kOneFragment, "Just one fragment"}, {kBothFragments, "Sum of both fragments"}}));
    // The group starts empty and its radios are added through its own layout, since their texts
    // come from the table and depend on the template.
    auto* items = RadioGroupBox(kPropertyGroup, QStringLiteral("Property"), {});
    for (int i = 0; i < kProperties; ++i) {
        const char* text = i == 0 && resource == 18831 ? "Kinetic energy in CMS (final fragment(s))"
                                                       : kItems[static_cast<std::size_t>(i)].radioText;
        items->layout()->addWidget(WithId(new QRadioButton(QString::fromLatin1(text)), kFirstProperty + i));
    }
    column->addWidget(items);
}

void AddFissionStageControls(QVBoxLayout* column)
{
    column->addWidget(RadioGroupBox(kStageGroup, QStringLiteral("Cross sections are :"),
                                    {{kFinalCS, "final (after de-excitation)"},
                                     {kInitialCS, "initial (before light-particle emission)"}}));
}

void SetUpFissionProperty(QWidget* dialog, const s_plot_range& range)
{
    // Any nonzero word selects the sum of both fragments, so an unexpected value still checks one
    // of the two radios.
    CheckRadioInRun(dialog, kOneFragment, 2, range[kFissionFragmentsWord] == 0 ? 0 : 1);
    CheckRadioInRun(dialog, kFirstProperty, kProperties, range[kFissionPropertyWord]);
    ShowControl(dialog, 7058, false);
}

// Needs the property radios to be set first, as it reads the checked one. With TXE checked, the
// three radios become \"<TXE>;  Z=const\", then the same with A and N.
void UpdateFissionItemLabels(QWidget* dialog)
{
    int item = CheckedRadioInRun(dialog, kFirstProperty, kProperties);
    // With nothing checked the labels fall back to item 0, TKE, instead of indexing before the
    // table.
    if (item < 0)
        item = 0;
    const char* name = kItems[static_cast<std::size_t>(item)].name;
    const char* letters[] = {"Z", "A", "N"};
    for (int i = 0; i < 3; ++i)
        SetCellText(dialog, 7059 + i, StringPrintf("<%s>;  %s=const", name, letters[i]));
}

void StoreFissionProperty(const QWidget* dialog, s_plot_range& range)
{
    range[kFissionFragmentsWord] = IsChecked(dialog, kOneFragment) ? 0 : 1;
    // No checked radio is stored as item 0, the same fallback as in the labels, so the word never
    // becomes negative.
    range[kFissionPropertyWord] = std::max(0, CheckedRadioInRun(dialog, kFirstProperty, kProperties));
}

void SetUpFissionStage(QWidget* dialog, const s_plot_range& range)
{
    // Position 0 is final and 1 is initial; as with the fragments, a nonzero word counts as 1.
    CheckRadioInRun(dialog, kFinalCS, 2, range[kFissionStageWord] == 0 ? 0 : 1);
}

void StoreFissionStage(const QWidget* dialog, s_plot_range& range)
{
    // The final radio alone is tested, so a group with nothing checked is stored as 1, initial.
    range[kFissionStageWord] = IsChecked(dialog, kFinalCS) ? 0 : 1;
}

} // namespace zefo
