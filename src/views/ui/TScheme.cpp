#include "views/ui/TScheme.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/block_kinds.h"
#include "platform/Canvas.h"
#include "session/Session.h"

#include <algorithm>
#include <array>

namespace zefo {

namespace {

// The scheme colour of each block kind, in kind order.
constexpr std::array<SchemeColour, blockkind::kCount> kKindColours = {
    kSchemeTarget, kSchemeStripper, kSchemeWedge, kSchemeMaterial, kSchemeFC, kSchemeDipole, kSchemeWien,
    kSchemeDrift, kSchemeRotate, kSchemeShift, kSchemeElecDipole, kSchemeGNS, kSchemeD6, kSchemeKicker,
    kSchemeBuncher, kSchemeSolenoid, kSchemeDelay, kSchemeFit,
};

} // namespace

TScheme::TScheme(QWidget* mainWindow, const Session& session) : Window(mainWindow), m_session(session)
{
    setObjectName(QStringLiteral("TScheme"));
    addCommandTable().on(kCmFit, this, &TScheme::fit);
}

TScheme::~TScheme() = default;

void TScheme::fit()
{
    ++m_fits;
    update();
}

void TScheme::Paint(Canvas& dc)
{
    const s_scheme_options& scheme = m_session.options.scheme;
    const int w = width(), h = height();
    dc.fillRect({0, 0, w, h}, scheme.bckgrnd ? Color{255, 255, 255} : Color{0, 0, 0});
    const BeamLine* line = m_session.lineSetup.line.get();
    const int blocks = line ? line->CountBlocks() : 0;
    if (blocks > 0) {
        const int step = std::max(2, (w - 4) / blocks);
        int x = 2;
        dc.setPen({{64, 64, 64}, 1});
        for (const BLOCK* block = line->TargetBlock(); block; block = block->GetNext(), x += step) {
            const int kind = block->GetKind();
            const SchemeColour colour = !block->IsEnabled() ? kSchemeDisable
                                        : IsValidBlockKind(kind) ? kKindColours[static_cast<std::size_t>(kind)]
                                                                 : kSchemeSelected;
            dc.setBrush({Color::fromColorRef(scheme.colours[colour])});
            dc.drawRectangle({x, h / 4, x + step - 2, h - h / 4});
        }
    }
    dc.setPen({{0, 0, 128}, 1});
    dc.setBrush({{0, 0, 0}, BrushStyle::Null});
    dc.drawRectangle({0, 0, w, h});
}

} // namespace zefo
