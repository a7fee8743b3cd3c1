#include "selection/ui/TShowRateDlg.h"

#include "base/number_text.h"
#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "beamline/line_in_force.h"
#include "beamline/selected_fragment.h"
#include "nucdata/reaction_mechanism.h"
#include "options/Options.h"
#include "platform/ui/Artwork.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_commands.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"
#include "session/settings_summary.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/block_rates.h"
#include "transport/charge_states_transmission.h"
#include "transport/transport_in_force.h"
#include "views/calculation_commands.h"
#include "views/ui/TMyButton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPolygon>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <string>

namespace zefo {

namespace {

constexpr const char* kCaption = "Transmission statistics dialog";
constexpr int kChooseMode = 1;                 // the chart button picks while the dialog waits
constexpr int kBlockTextLimit = 60, kReactionTextLimit = 30;
constexpr int kIsol = 8;
constexpr int kPreviousPicture = 13399, kNextPicture = 13398, kPlotPicture = 18591;
constexpr int kEnergyLossGraphKind = 1, kEnergyLossDisplayMode = 1;

// The program's picture when it has one, else a small drawing: arrows to the previous and next block, a
// peak for the plot.
QPixmap glyphPicture(int resource)
{
    if (Artwork::hasBitmap(resource))
        return Artwork::bitmap(resource);
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    if (resource == kPreviousPicture)
        p.drawPolygon(QPolygon({QPoint(11, 2), QPoint(11, 14), QPoint(3, 8)}));
    else if (resource == kNextPicture)
        p.drawPolygon(QPolygon({QPoint(5, 2), QPoint(5, 14), QPoint(13, 8)}));
    else {
        p.setPen(QPen(QColor(200, 0, 0), 2));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygon({QPoint(1, 14), QPoint(5, 13), QPoint(8, 3), QPoint(11, 13), QPoint(15, 14)}));
    }
    return picture;
}

TMyGlyphButton* glyphButton(QWidget* parent, int id, const char* text, int picture, QSize size)
{
    auto* button = new TMyGlyphButton(parent, id, text, 0, 0, size.width(), size.height(), false);
    button->setFixedSize(size);
    button->SetGlyph(glyphPicture(picture), TMyGlyphButton::kGlyphUp);
    return button;
}

QLabel* label(QWidget* parent, int id, const char* text)
{
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    if (id > 0)
        SetControlId(l, id);
    return l;
}

} // namespace

TShowRateDlg::TShowRateDlg(QWidget* parent, Session& session, Creglage& setting, int resourceId)
    : TCN2Dlg(parent, session.options, session.lineSetup, setting, kCaption, kChooseMode, nullptr,
              resourceId),
      m_session(session)
{
    buildControls();
    session.windows.RateDialogOpen = true;
    addCommandTable()
        .onNotify(kBlockList, CBN_SELCHANGE, this, &TShowRateDlg::Refresh)
        .onNotify(kReactionList, CBN_SELCHANGE, this, &TShowRateDlg::Recalculate)
        .onNotify(kQuantityList, CBN_SELCHANGE, this, &TShowRateDlg::QuantityChanged)
        .on(ratecell::kPlot, this, &TShowRateDlg::RequestPlot)
        .on(kPreviousBlock, [this] { StepBlock(-1); })
        .on(kNextBlock, [this] { StepBlock(1); });
}

TShowRateDlg::~TShowRateDlg()
{
    if (!m_closed)
        session().windows.RateDialogOpen = false;
}

TGraph* TShowRateDlg::LastPlot() const { return qobject_cast<TGraph*>(m_lastPlot.data()); }

void TShowRateDlg::buildControls()
{
    using namespace ratecell;
    QVBoxLayout* extension = extensionLayout();
    const auto value = [this](QWidget* parent, int id) {
        auto* l = new QLabel(parent);
        SetControlId(l, id);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(84);
        m_valueIds.push_back(id);
        return l;
    };

    // The block and the reaction.
    auto* choice = new QHBoxLayout;
    choice->addWidget(label(this, 0, "Block"));
    m_blocks = new QComboBox(this);
    SetControlId(m_blocks, kBlockList);
    m_blocks->setMinimumContentsLength(16);
    choice->addWidget(m_blocks, 1);
    choice->addWidget(glyphButton(this, kPreviousBlock, "", kPreviousPicture, QSize(26, 22)));
    choice->addWidget(glyphButton(this, kNextBlock, "", kNextPicture, QSize(26, 22)));
    choice->addSpacing(12);
    choice->addWidget(label(this, 0, "Reaction"));
    m_reactions = new QComboBox(this);
    SetControlId(m_reactions, kReactionList);
    m_reactions->setMinimumContentsLength(18);
    choice->addWidget(m_reactions, 1);
    extension->addLayout(choice);

    auto* columns = new QHBoxLayout;
    // AFTER this BLOCK: rates and shares, cumulative transmissions, the distribution's statistics.
    auto* after = new QGroupBox(QStringLiteral("AFTER this BLOCK"), this);
    auto* a = new QGridLayout(after);
    a->addWidget(label(after, 0, "Rate (pps)"), 0, 1, Qt::AlignHCenter);
    a->addWidget(label(after, 0, "Rate/All %"), 0, 2, Qt::AlignHCenter);
    a->addWidget(label(after, 0, "Setting"), 1, 0);
    a->addWidget(value(after, kRate), 1, 1);
    a->addWidget(value(after, kShare), 1, 2);
    a->addWidget(label(after, kChargeLabelLast, "Sum of charge states"), 2, 0);
    a->addWidget(value(after, kRateChargeStates), 2, 1);
    a->addWidget(value(after, kShareChargeStates), 2, 2);
    a->addWidget(label(after, kChargeLabelLast - 1, "pps"), 2, 3);
    a->addWidget(label(after, 0, "All reactions"), 3, 0);
    a->addWidget(value(after, kRateAllReactions), 3, 1);
    a->addWidget(value(after, kShareAllReactions), 3, 2);
    const std::pair<int, const char*> cumulative[] = {
        {kTotal, "Total transmission"}, {kSpatial, "Spatial"}, {kAngular, "Angular"},
        {kUnreacted, "Unreacted in material"}, {kUnstopped, "Unstopped in material"},
        {kChargeRatio, "Q ratio"}, {kSecondary, "Secondary reactions"}};
    int row = 4;
    for (const auto& [id, text] : cumulative) {
        a->addWidget(label(after, 0, text), row, 0);
        a->addWidget(value(after, id), row, 1);
        a->addWidget(label(after, 0, "%"), row++, 2);
    }
    m_quantities = new QComboBox(after);
    SetControlId(m_quantities, kQuantityList);
    a->addWidget(m_quantities, row, 0);
    a->addWidget(label(after, kUnit, ""), row++, 1);
    m_valueIds.push_back(kUnit);
    const std::pair<int, const char*> statistics[] = {
        {kMean, "mean* ="}, {kPeak, "max ="}, {kFwhm, "FWHM="}, {kSigma, "St.Dev.="}};
    for (const auto& [id, text] : statistics) {
        a->addWidget(label(after, 0, text), row, 0, Qt::AlignRight);
        a->addWidget(value(after, id), row++, 1);
    }
    columns->addWidget(after);

    // INTO this BLOCK: lost rates, the block's own transmissions, the energy loss.
    auto* into = new QVBoxLayout;
    auto* inside = new QGroupBox(QStringLiteral("INTO this BLOCK"), this);
    auto* b = new QGridLayout(inside);
    b->addWidget(label(inside, 0, "Lost (pps)"), 0, 1, Qt::AlignHCenter);
    b->addWidget(label(inside, 0, "Setting"), 1, 0);
    b->addWidget(value(inside, kLost), 1, 1);
    b->addWidget(label(inside, kChargeLabelFirst + 1, "Lost charge states"), 2, 0);
    b->addWidget(value(inside, kLostChargeStates), 2, 1);
    b->addWidget(label(inside, kChargeLabelFirst, "pps"), 2, 2);
    b->addWidget(label(inside, 0, "All reactions"), 3, 0);
    b->addWidget(value(inside, kLostAllReactions), 3, 1);
    const std::pair<int, const char*> own[] = {
        {kOwnTotal, "Block transmission"}, {kOwnXSpace, "X space"}, {kOwnYSpace, "Y space"},
        {kOwnXAngular, "X angular"}, {kOwnYAngular, "Y angular"}};
    row = 4;
    for (const auto& [id, text] : own) {
        b->addWidget(label(inside, 0, text), row, 0);
        b->addWidget(value(inside, id), row, 1);
        b->addWidget(label(inside, 0, "%"), row++, 2);
    }
    const std::pair<int, const char*> layer[] = {
        {kOwnUnreacted, "Unreacted in material"}, {kOwnChargeRatio, "Q ratio"},
        {kOwnUnstopped, "Unstopped in material"}};
    int labelId = kMaterialLabelFirst;
    for (const auto& [id, text] : layer) {
        b->addWidget(label(inside, labelId++, text), row, 0);
        b->addWidget(value(inside, id), row, 1);
        b->addWidget(label(inside, labelId++, "%"), row++, 2);
    }
    b->addWidget(label(inside, kSecondaryLabel, "Secondary reactions"), row, 0);
    b->addWidget(value(inside, kOwnSecondary), row, 1);
    b->addWidget(label(inside, kSecondaryUnit, "%"), row++, 2);
    into->addWidget(inside);

    auto* loss = new QGroupBox(QStringLiteral("Energy Loss [MeV]"), this);
    SetControlId(loss, kEnergyLossFrame);
    auto* c = new QGridLayout(loss);
    const std::pair<int, int> lossRows[] = {{kEnergyLossLabelFirst, kLossMean}, {kEnergyLossLabelLast, kLossPeak},
                                            {kEnergyLossLabelLast - 1, kLossFwhm}, {kEnergyLossLabelFirst + 1, kLossSigma}};
    const char* const lossTexts[] = {"mean =", "max =", "FWHM =", "St.Dev. ="};
    row = 0;
    for (const auto& [labelOf, id] : lossRows) {
        c->addWidget(label(loss, labelOf, lossTexts[row]), row, 0, Qt::AlignRight);
        c->addWidget(value(loss, id), row, 1);
        ++row;
    }
    c->addWidget(glyphButton(loss, kPlot, "Plot", kPlotPicture, QSize(72, 26)), 0, 2, 2, 1);
    into->addWidget(loss);
    into->addStretch(1);
    columns->addLayout(into);
    extension->addLayout(columns);
}

void TShowRateDlg::SetupWindow()
{
    m_ready = false;
    TCN2Dlg::SetupWindow();
    control(IDOK)->hide();
    SetCellText(this, IDCANCEL, "Quit");
    m_savedMechanism = session().options.option.Mechanism_Reaction;

    m_blocks->clear();
    for (const BLOCK* b = CurrentBeamLine(session().lineSetup).head(); b; b = NextEnabledBlockSkipFit(b))
        m_blocks->addItem(ToQString(std::string(b->GetName()).substr(0, kBlockTextLimit)));
    m_blocks->setCurrentIndex(0);

    m_reactions->clear();
    for (int mechanism = 0; mechanism < kMechanismsListed; ++mechanism)
        m_reactions->addItem(ToQString(std::string(MechanismLongName(mechanism)).substr(0, kReactionTextLimit)));
    m_reactions->setCurrentIndex(m_savedMechanism < kMechanismsListed ? m_savedMechanism : -1);

    m_quantities->clear();
    for (int q = 0; q < RateDialogModel::kQuantityCount; ++q)
        m_quantities->addItem(QString::fromLatin1(RateDialogModel::QuantityName(q)));
    const int quantity = session().windows.RateDialogQuantity;
    m_quantities->setCurrentIndex(quantity >= 0 && quantity < RateDialogModel::kQuantityCount ? quantity : 0);

    m_ready = true;
    Recalculate();
    QuantityChanged();
}

void TShowRateDlg::Recalculate()
{
    if (!m_ready)
        return;
    const CalculationContext context = CalculationContextOf(session());
    CalculationState& calculation = context.state;
    if (!calculation.workFragment)
        calculation.workFragment = std::make_unique<Ccalc>(context, Fragment());
    Ccalc& work = *calculation.workFragment;
    work.SizeValueArray();
    work.ClearValues();

    // A mechanism the list does not offer (a secondary target) stays as it was.
    const int mechanism = m_reactions->currentIndex() >= 0 ? m_reactions->currentIndex() : m_savedMechanism;
    session().options.option.Mechanism_Reaction = mechanism;
    // The ISOL mode makes no beam to carry along the line: the cleared working fragment is shown. Two-body
    // products are carried as the chart carries them.
    if (mechanism == kIsol) {
        m_model.shownIndex = -1;
    } else {
        Creglage& current = SelectedFragment(context.setup);
        current.Assign(Fragment());
        CalculateChargeStatesOfSession(session(), current, 0, 0);
        work.AssignFromCreglage(current, context.beam());
        work.SetMechanism(mechanism);
        TransportFragmentWithOwnSettings(context.WithMechanism(mechanism), work, 1);
        EndOneRunDebugging(session());
        m_model.shownIndex =
            FindCalculatedFragment(CalculatedFragments(calculation), current, 3, mechanism, context.beam());
    }
    m_model.BuildLists(CalculatedFragments(calculation), Fragment(), mechanism);
    Refresh();
}

void TShowRateDlg::Refresh()
{
    if (!m_ready)
        return;
    Session& s = session();
    const BlockRateContext rates = CurrentBlockRateContext(CalculationContextOf(s), nullptr);
    m_model.settings = {rates.intensity_pps, rates.currentMechanism, s.options.option.Display_ChargeState != 0};
    m_model.Refresh(rates.line, rates.store, s.calculation.workFragment.get(),
                    std::max(m_blocks->currentIndex(), 0), std::max(m_quantities->currentIndex(), 0));
    for (const int id : RateDialogModel::Ids())
        if (QWidget* w = control(id))
            w->setVisible(m_model.IsVisible(id));
    for (const int id : m_valueIds)
        SetCellText(this, id, m_model.Text(id));
    if (m_plotRequested && m_model.HasEnergyLoss())
        makeEnergyLossPlot();
    m_plotRequested = false;
}

void TShowRateDlg::QuantityChanged()
{
    session().windows.RateDialogQuantity = std::max(m_quantities->currentIndex(), 0);
    Refresh();
}

void TShowRateDlg::StepBlock(int direction)
{
    const int next = m_blocks->currentIndex() + direction;
    if (next < 0 || next >= m_blocks->count())
        return;
    m_blocks->setCurrentIndex(next);
    Refresh();
}

void TShowRateDlg::RequestPlot()
{
    m_plotRequested = true;
    Refresh();
}

void TShowRateDlg::makeEnergyLossPlot()
{
    const BLOCK* block = m_model.Block();
    if (!block)
        return;
    // Yields per MeV: the distribution scaled to the rate entering the block, drawn relative to its
    // maximum with the maximum as weight.
    distribution2 yields(m_model.EnergyLoss());
    const double integral = yields.Integral();
    if (integral > 0.0)
        yields.Scale(m_model.EnteringRate() / integral);
    double maximum = yields.MaxValue();
    if (!(maximum > 0.0))
        maximum = 1.0;
    yields.Scale(1.0 / maximum);

    Options& options = session().options;
    const bool chargeStates = options.option.Display_ChargeState != 0;
    const std::string name = Fragment().Name(chargeStates ? 1 : 0);
    auto* graph =
        new TGraph(this, kEnergyLossGraphKind, kEnergyLossDisplayMode, 0, options, session().calculation,
                   session().windows);
    graph->Create();
    graph->SetTitle(StringPrintf("Energy Loss in %s", block->GetName()).c_str());
    graph->CreatePlots(1, false);
    TMyPlot& plot = *graph->Plot(0);
    plot.SetFrame(0, 1000, 1000, 0, 0, 0.9 * yields.Low(), 1.1 * yields.High(), 0.0, 1.3 * maximum, false, false,
                  false);
    const distribution2* curves[] = {&yields};
    const char* legends[] = {name.c_str()};
    const double weights[] = {maximum};
    plot.AttachDistributions2(1, curves, legends, weights, 1, true, 1, false);
    plot.SetAxisTitles("Energy Loss (MeV)", "Yields (pps/MeV)");
    graph->SetLabel(StringPrintf("Setting fragment : %s", name.c_str()).c_str(), 0);
    graph->SetLabel(BuildSettingsSummary(0, false).c_str(), 1);
    graph->SetLabel(BuildSettingsSummary(1, false).c_str(), 2);
    graph->Invalidate();
    m_lastPlot = graph;
}

void TShowRateDlg::CloseDialog()
{
    if (m_closed)
        return;
    m_closed = true;
    Dialog::CmCancel();
    session().options.option.Mechanism_Reaction = m_savedMechanism;
    session().windows.RateDialogOpen = false;
    PostToMainWindow(kCmRefreshMenusAndPanel);
}

} // namespace zefo
