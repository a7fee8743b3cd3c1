/*
 * Adds the excitation-region choice and one of two fission variants to the chain plot dialog
 * TPlotCSnewDlg. The template number fixes the variant in m_property, which then selects the
 * matching add, set-up and store functions. SetupWindow runs the base set-up first, then fills in
 * the regions and restores the remembered one. Ok puts the extra words into m_range before the
 * base class finishes. The ready flag keeps the property handlers quiet while controls are being
 * filled.
 */
#include "dialogs/plotoptions/ui/T_AF_PlotDlg.h"

#include "base/number_text.h"
#include "dialogs/plotoptions/ui/fission_plot_controls.h"
#include "dialogs/plotoptions/ui/plot_type_controls.h"
#include "options/Options.h"
#include "options/plot_chain_records.h"
#include "options/plot_type_memory.h"
#include "reactions/fission/AF_FissileNucleus.h"
#include "reactions/fission/AF_FissileRegion.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace zefo {

T_AF_PlotDlg::T_AF_PlotDlg(QWidget* parent, const PlotTypeSetup& setup, const PlotTypeRecords& records,
                           int resource)
    : TPlotCSnewDlg(parent, setup, records, 1, resource), m_property(IsFissionPropertyTemplate(resource))
{
    // Each region's radio with its fissioning nucleus, excitation and cross section beside it.
    auto* regions = WithId(new QGroupBox(QStringLiteral("Excitation region")), kRegionGroup);
    // Rows 0 to 2 hold one region each, with ids counted up from kFirstRegion and
    // kFirstRegionText. The combined choice takes the next radio id, 7383, and so is number 3 of
    // the same run.
    auto* grid = new QGridLayout(regions);
    const char* names[] = {"Low", "Middle", "High"};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(WithId(new QRadioButton(QString::fromLatin1(names[i])), kFirstRegion + i), i, 0);
        grid->addWidget(WithId(new QLabel, kFirstRegionText + i), i, 1);
    }
    grid->addWidget(WithId(new QRadioButton(m_property ? QStringLiteral("average weighted (Low + Middle + High)")
                                                       : QStringLiteral("Low + Middle + High")),
                           kAllRegions),
                    3, 0, 1, 2);
    m_rightColumn->addWidget(regions);
    if (m_property)
        AddFissionPropertyControls(m_rightColumn, resource);
    else
        AddFissionStageControls(m_rightColumn);
    m_rightColumn->addStretch();

    CommandTable& table = addCommandTable();
    // A change of property renames the chain radios at once. In the cross-section variant these
    // ids have no radios and the handler does nothing.
    for (int i = 0; i < kProperties; ++i)
        table.on(kFirstProperty + i, [this] {
            if (ready() && m_property)
                UpdateFissionItemLabels(this);
        });
}

T_AF_PlotDlg::~T_AF_PlotDlg() = default;

void T_AF_PlotDlg::SetupWindow()
{
    TPlotCSnewDlg::SetupWindow();
    // Lowered again after the base set-up, so that checking the property radios below does not
    // trigger label updates. One update follows at the end, when the checked item is final.
    setReady(false);
    ShowControl(this, kMethodList, false);
    int& remembered = m_remembered.abrasionRegion;
    // The regions of the reaction in force (their defaults for the beam when none were set up).
    std::unique_ptr<AF_FissileRegion> own;
    // The default regions are owned outside the if block because the loop below still reads them
    // through the plain pointer.
    const AF_FissileRegion* regions = m_setup.fissileRegions;
    if (!regions) {
        own = std::make_unique<AF_FissileRegion>();
        regions = own.get();
    }
    const int mask = m_setup.options.option.AbrasionFission_HML;
    for (int i = 0; i < 3; ++i) {
        const AF_FissileNucleus* region = regions->GetRegion(i);
        // A missing region gets -1, which fails the test for being offered; a cross section of
        // exactly 0 passes it.
        const double cs = region ? region->GetCrossSection() : -1.0;
        if (region)
            SetCellText(this, kFirstRegionText + i,
                        StringPrintf("%s*    Ex=%.0f MeV    CS=%.0f mb", region->Name().c_str(),
                                     region->GetExcitationEnergy(), cs));
        // Bit i of the mask switches region i on: a mask of 5 (binary 101) permits Low and High
        // but not Middle.
        const bool offered = cs >= 0.0 && (mask >> i & 1) != 0;
        EnableControl(this, kFirstRegion + i, offered);
        // A remembered region that cannot be offered is replaced by 3, the sum of all regions, so
        // that no disabled radio ends up checked. As a reference, this changes m_remembered at
        // once and not first on Ok.
        if (!offered && remembered == i)
            remembered = 3;
    }
    CheckRadioInRun(this, kFirstRegion, 4, remembered);
    if (m_property)
        SetUpFissionProperty(this, m_range);
    else
        SetUpFissionStage(this, m_range);
    setReady(true);
    if (m_property)
        UpdateFissionItemLabels(this);
}

void T_AF_PlotDlg::Ok()
{
    if (m_property)
        StoreFissionProperty(this, m_range);
    else
        StoreFissionStage(this, m_range);
    // With no radio checked the result is negative and the remembered region is kept, so the mode
    // word still gets a usable value.
    const int region = CheckedRadioInRun(this, kFirstRegion, 4);
    int& remembered = m_remembered.abrasionRegion;
    if (region >= 0)
        remembered = region;
    m_range[kFissionModeWord] = remembered;
    // Called last so that the base class finds the fission words already in m_range.
    TPlotCSnewDlg::Ok();
}

} // namespace zefo
