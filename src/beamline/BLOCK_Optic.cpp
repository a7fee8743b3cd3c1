/*
 * Keeps a block's first- and second-order transfer maps in step with the line and derives
 * dispersions, rigidities and charge settings from them. Once a block's own map is built,
 * UpdateCumulativeMatrix multiplies it onto the cumulative map of the previous optical block,
 * refreshes the characteristic elements and then composes the second order. Each block reads its
 * predecessor's result, so updates must run in line order. DeriveOwnSecondOrder goes the other way
 * and recovers the own second-order set from two cumulative maps. The rigidity methods share the
 * line's setting fragment and may leave its charge changed.
 */
#include "beamline/BLOCK_Optic.h"

#include "beamline/BeamLine.h"

#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Rotate.h"
#include "beamline/block_walkers.h"
#include "nucdata/Creglage.h"
#include "nucdata/kinematics.h"
#include "numerics/random_numbers.h"
#include "beamline/LineSetup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace zefo {

namespace {
constexpr double kTinyDiagonal = 1e-10;        // smallest diagonal term a cumulative product is formed with
constexpr double kTinyDispersion = 1e-10;      // smallest dispersion a quantity divides by
// Slightly above the 1e-10 that the dispersion guard writes, so an element lifted by the guard
// still counts as zero in DispersionOverMomentum.
constexpr double kTinyReciprocal = 1.1e-10;    // below it a reciprocal quantity is 0
constexpr double kSmallestMomentum_MeVc = 0.1;
constexpr double kPercent = 100.0;

// Test rays of the second-order derivation: 21 rays give the 21 products of six coordinates once each.
constexpr int kProducts = 21;
// Fixed seed: the derived map must not depend on what drew from the program's generator before.
constexpr std::int32_t kDerivationSeed = RandomGenerator::kStartSeed;
// A fitted coefficient not above it is stored as 0 (the fit's own rounding).
constexpr double kCoefficientFloor = 1e-9;
// The equilibrated design matrix times its inverse may differ from the unit matrix by this much at most.
constexpr double kInverseResidual = 1e-8;

void toMillimetre(MATRIX& first) { MATRIX::ConvertUnits(first, kUnitsMillimetre, kFirstOrderKind); }

// A copy of the text up to its first line break; null for null.
std::unique_ptr<char[]> firstLine(const char* text)
{
    if (!text)
        return nullptr;
    // Stops at either CR or LF, so "map.txt\r\n" is kept as "map.txt"; a text without a line break
    // is copied whole.
    const std::size_t n = std::strcspn(text, "\r\n");
    auto copy = std::make_unique<char[]>(n + 1);
    std::memcpy(copy.get(), text, n);
    copy[n] = '\0';
    return copy;
}
} // namespace

BLOCK_Optic::BLOCK_Optic(int kind, const char* name, BLOCK* insertAfter, BeamLine& line)
    : BLOCK(kind, name, insertAfter, line)
{
    SetCategory(blockcategory::kRigidity);
    ClearHigherOrders();
    // Unit diagonal terms until the first update; the last pair is never written afterwards.
    for (const int entry : {0, 1, 4, 5, 8, 9, 16, 17})
        m_characteristic[static_cast<std::size_t>(entry)] = 1.0;
    for (int plane = 0; plane < 2; ++plane) {
        s_slit_one& slit = Plane(plane).Slit();
        slit.SetUsed(true);
        slit.SetShown(true);
        slit.SetSymmetric(1, 0);
    }
}

BLOCK_Optic::~BLOCK_Optic() = default;

bool BLOCK_Optic::RecalculateMatrix(bool) { return false; }

void BLOCK_Optic::SetMatrixMode(int mode)
{
    m_matrixMode = mode;
    // One way only: going back to mode 0 does not bring back the quadrupole counts or their hidden
    // flags.
    if (mode == 1) {
        m_quadsBefore = 0;
        m_quadsAfter = 0;
        m_quadsBeforeHidden = false;
        m_quadsAfterHidden = false;
    }
}

void BLOCK_Optic::TuneToMomentum(double) {}

void BLOCK_Optic::SetRigidity(double) {}

double BLOCK_Optic::GetRigidity() { return 0.0; }

void BLOCK_Optic::SaveSetting() { m_savedRigidity = GetRigidity(); }

void BLOCK_Optic::RestoreSetting() { SetRigidity(m_savedRigidity); }

// The count is tested before it is raised, so only the step from 0 to 1 saves. With two nested
// holds, the releases run 2 to 1 without effect, then 1 to 0, which restores.
void BLOCK_Optic::HoldSetting()
{
    if (m_settingHolds++ == 0)
        SaveSetting();
}

void BLOCK_Optic::ReleaseSetting()
{
    // The first test keeps a release without a matching hold from driving the count below 0, which
    // would make the next hold skip its save.
    if (m_settingHolds > 0 && --m_settingHolds == 0)
        RestoreSetting();
}

// The copy is complete before the old name is freed, so the text may be the pointer that
// GetCalibrationFile returned.
void BLOCK_Optic::SetCalibrationFile(const char* text) { m_calibrationFile = firstLine(text); }

void BLOCK_Optic::SetLinkedMapName(const char* text) { m_linkedMap = firstLine(text); }

// Returns a reference into the stored matrix; the setter and the guard below change the map itself
// through it.
double& BLOCK_Optic::dispersionElement(bool vertical, bool cumulative)
{
    OPTICAL_MATRIX& m = cumulative ? m_cumulative : m_own;
    return m(vertical ? kCoordY : kCoordX, kCoordD);
}

double BLOCK_Optic::DispersionElement(bool vertical, bool cumulative) const
{
    const OPTICAL_MATRIX& m = cumulative ? m_cumulative : m_own;
    return m(vertical ? kCoordY : kCoordX, kCoordD);
}

void BLOCK_Optic::SetDispersionElement(bool vertical, bool cumulative, double value)
{
    dispersionElement(vertical, cumulative) = value;
}

// The change stays in the matrix and is seen by later readers. The sign is not kept: an element of
// -3e-11 becomes +1e-10.
void BLOCK_Optic::GuardDispersionElement(bool vertical, bool cumulative)
{
    double& element = dispersionElement(vertical, cumulative);
    if (std::fabs(element) < kTinyDispersion)
        element = kTinyDispersion;
}

bool BLOCK_Optic::ClearHigherOrders()
{
    m_secondOrder = false;
    m_highOrder = false;
    m_ownSecond.SetZero();
    m_cumulativeSecond.SetZero();
    m_highOrderElements.Flush();
    return true;
}

// The element orders count only while the high-order flag is on: elements of order 3 and 5 give 5,
// and an empty list with the flag set still gives 3.
int BLOCK_Optic::MatrixOrder() const
{
    int order = m_secondOrder ? 2 : 1;
    if (m_highOrder) {
        order = std::max(order, 3);
        for (const HighOrderElement& e : m_highOrderElements)
            order = std::max(order, e.order);
    }
    return order;
}

void BLOCK_Optic::ConvertUnits(int unit)
{
    MATRIX::ConvertUnits(m_own, unit, kFirstOrderKind);
    MATRIX::ConvertUnits(m_cumulative, unit, kFirstOrderKind);
    ConvertExtraMatrices(unit);
    m_ownSecond.ConvertUnits(unit);
    m_cumulativeSecond.ConvertUnits(unit);
    for (HighOrderElement& e : m_highOrderElements)
        e.ConvertUnits(unit);
}

void BLOCK_Optic::ConvertExtraMatrices(int) {}

// The search begins at the enabled block in front, so that this block is not found as its own
// predecessor.
BLOCK_Optic* BLOCK_Optic::PreviousOpticalBlock() const
{
    // Categories 2 and 3 are given only by this class's constructors.
    return static_cast<BLOCK_Optic*>(PreviousOpticBlock(PreviousEnabledBlock(this)));
}

void BLOCK_Optic::UpdateCumulativeMatrix()
{
    if (m_own.GetUnits() == kUnitsCentimetre)
        ConvertUnits(kUnitsMillimetre);
    BLOCK_Optic* previous = PreviousOpticalBlock();

    // A vanishing diagonal term (point-to-parallel imaging) would later divide; a rotation by 90 or 180
    // degrees has exact zeros that must stay.
    if (GetKind() != blockkind::kRotate) {
        // Only the four position and angle terms are lifted; the diagonal terms of l and d stay as
        // they are.
        for (const int c : {kCoordX, kCoordY, kCoordA, kCoordB})
            if (std::fabs(m_own(c, c)) < kTinyDiagonal)
                m_own(c, c) = kTinyDiagonal;
    }

    if (previous) {
        // Converts the predecessor's stored matrix in place; a product of maps in different units
        // would be meaningless.
        toMillimetre(previous->m_cumulative);
        // The own map stands on the left because a ray passes the earlier blocks first: out = own
        // * (previous * in).
        MATRIX::MultiplyInto(m_cumulative, m_own, previous->m_cumulative);
    } else {
        m_cumulative = m_own;
    }

    // Multiplied from the right, the rotation acts on the coordinates entering the line, not on
    // those behind the block.
    OPTICAL_MATRIX unrotate;
    SetRotationMatrix(unrotate, -GetFrameRotation());
    MATRIX::MultiplyInto(m_rotatedBack, m_cumulative, unrotate);

    // Plane 0 uses rows 0 and 1 (x, a), plane 1 rows 2 and 3 (y, b). For p = 1, for example, entry
    // kOwnDispersion + 1 = 3 receives (y|d).
    for (int p = 0; p < 2; ++p) {
        const int position = 2 * p;
        const int angle = 2 * p + 1;
        const auto at = [this](int entry) -> double& {
            return m_characteristic[static_cast<std::size_t>(entry)];
        };
        at(kOwnPosition + p) = m_own(position, position);
        at(kOwnDispersion + p) = m_own(position, kCoordD);
        at(kOwnAngle + p) = m_own(angle, angle);
        at(kOwnAngleDispersion + p) = m_own(angle, kCoordD);
        at(kLinePosition + p) = m_rotatedBack(position, position);
        at(kLineDispersion + p) = m_rotatedBack(position, kCoordD);
    }

    // Comes last because the composition uses the own first-order matrix with its lifted diagonal
    // terms, converted to unit 0.
    UpdateCumulativeSecondOrder();
}

// Needs the predecessor's first- and second-order cumulative maps to be current. The first optical
// block has nothing in front of it, so its own set is also the cumulative one.
void BLOCK_Optic::UpdateCumulativeSecondOrder()
{
    m_ownSecond.ConvertUnits(kUnitsMillimetre);
    BLOCK_Optic* previous = PreviousOpticalBlock();
    if (!previous) {
        m_cumulativeSecond = m_ownSecond;
        return;
    }
    toMillimetre(m_own);
    m_cumulativeSecond.ConvertUnits(kUnitsMillimetre);
    toMillimetre(previous->m_cumulative);
    previous->m_cumulativeSecond.ConvertUnits(kUnitsMillimetre);
    // The first-order product is the cumulative matrix, which stays as UpdateCumulativeMatrix made it.
    OPTICAL_MATRIX first;
    MATRIX::ComposeWithSecondOrder(m_own, m_ownSecond, first, m_cumulativeSecond, previous->m_cumulative,
                                   previous->m_cumulative, previous->m_cumulativeSecond, true);
}

// Needs the own first-order matrix and both cumulative maps of this block and its predecessor to
// be set beforehand. It solves a linear system of 21 equations for the 21 coefficients, with one
// right-hand column per output coordinate.
bool BLOCK_Optic::DeriveOwnSecondOrder()
{
    BLOCK_Optic* previous = PreviousOpticalBlock();
    if (!previous) {
        m_ownSecond = m_cumulativeSecond;
        return true;
    }
    toMillimetre(m_own);
    toMillimetre(m_cumulative);
    m_cumulativeSecond.ConvertUnits(kUnitsMillimetre);
    toMillimetre(previous->m_cumulative);
    previous->m_cumulativeSecond.ConvertUnits(kUnitsMillimetre);

    // Each ray u gives v in front of the block and w behind it. To second order the cumulative maps are
    // w = R v + T_own(C u, C u), with C the previous cumulative matrix, so w - R v is exactly this block's
    // second-order part for the products of the first-order image C u (the products of v itself would carry
    // the previous block's second-order terms into the fit): one equation per ray and output.
    RandomGenerator generator(kDerivationSeed);
    MATRIX design(kProducts, kProducts);
    MATRIX rhs(kProducts, kOpticCoordinates);
    VECTOR u(kOpticCoordinates), image(kOpticCoordinates), v(kOpticCoordinates), w(kOpticCoordinates),
        Rv(kOpticCoordinates);
    for (int j = 0; j < kProducts; ++j) {
        // The added 0.1 moves the draws away from zero, where the products of a coordinate would
        // nearly vanish and weaken the system.
        for (int c = 0; c < kOpticCoordinates; ++c)
            u(c, 0) = UniformRandom(generator) + 0.1;
        MATRIX::MultiplyInto(image, previous->m_cumulative, u);
        MATRIX::ApplySecondOrderMap(v, u, previous->m_cumulativeSecond, &previous->m_cumulative);
        MATRIX::ApplySecondOrderMap(w, u, m_cumulativeSecond, &m_cumulative);
        MATRIX::MultiplyInto(Rv, m_own, v);
        // Products are numbered row by row through the lower triangle: (0,0) is 0, (1,0) is 1,
        // (1,1) is 2, (2,0) is 3 and (5,5) is 20. The loop that unpacks the coefficients must run
        // in the same order.
        int column = 0;
        for (int k = 0; k < kOpticCoordinates; ++k)
            for (int l = 0; l <= k; ++l)
                design(j, column++) = image(l, 0) * image(k, 0);
        for (int i = 0; i < kOpticCoordinates; ++i)
            rhs(j, i) = w(i, 0) - Rv(i, 0);
    }

    // Columns scaled to a largest element of 1, so that the singularity test does not depend on the
    // sizes of the coordinates. A zero column (a coordinate the previous map never reaches) is singular.
    double scale[kProducts];
    for (int c = 0; c < kProducts; ++c) {
        double largest = 0.0;
        for (int j = 0; j < kProducts; ++j)
            largest = std::max(largest, std::fabs(design(j, c)));
        if (largest == 0.0)
            return false;
        // The factor is kept because the solution belongs to the scaled columns and has to be
        // scaled back afterwards.
        scale[c] = 1.0 / largest;
        design.ScaleColumn(c, scale[c]);
    }
    const MATRIX inverse = MATRIX::Inverse(design);
    // Multiplying back measures how good the inverse really is, so a nearly singular system is
    // refused instead of giving inflated coefficients.
    const MATRIX check = MATRIX::Multiply(design, inverse);
    for (int i = 0; i < kProducts; ++i)
        for (int j = 0; j < kProducts; ++j)
            if (std::fabs(check(i, j) - (i == j ? 1.0 : 0.0)) > kInverseResidual)
                return false;

    const MATRIX coefficients = MATRIX::Multiply(inverse, rhs);
    // Filled separately and assigned only at the end, after the checks that can return false, so a
    // failed derivation leaves the block's set untouched.
    SecondOrderSet derived;
    for (int i = 0; i < kOpticCoordinates; ++i) {
        int row = 0;
        for (int k = 0; k < kOpticCoordinates; ++k)
            for (int l = 0; l <= k; ++l, ++row) {
                // Undoes the column scaling: if a column's largest element was 4, its scale is
                // 0.25, and a true coefficient of 0.5 comes out of the solution as 2, so 2 * 0.25
                // = 0.5.
                const double value = coefficients(row, i) * scale[row];
                derived[i](k, l) = std::fabs(value) > kCoefficientFloor ? value : 0.0;
            }
    }
    m_ownSecond = derived;
    return true;
}

// The result refers to the block's own envelope, so the next call overwrites it; a caller that
// needs both must copy the first.
const BEAM& BLOCK_Optic::TransportBeam(const BEAM& in)
{
    MATRIX::MultiplyBeam(m_envelope, m_cumulative, in);
    m_envelopeRadius = m_envelope.RadiusXY();
    return m_envelope;
}

// Kinds not listed can have their length edited only in section mode, since an element's matrix is
// calculated from the block's parameters.
bool BLOCK_Optic::IsLengthEditable() const
{
    switch (GetKind()) {
    case blockkind::kRotate:
    case blockkind::kShift:
    case blockkind::kDelay:
    case blockkind::kFit:
    case blockkind::kRFsepar:
    case blockkind::kSolenoid:
    case blockkind::kRFbuncher: return false;
    case blockkind::kDrift: {
        // The cast relies on the drift kind being used only by BLOCK_Drift objects.
        const int mode = static_cast<const BLOCK_Drift*>(this)->GetDriftMode();
        return mode == BLOCK_Drift::kBeamLine || mode == BLOCK_Drift::kPlainDrift;
    }
    default: return !IsElement();
    }
}

int BLOCK_Optic::FitVariables(int which) const
{
    // A section's matrix is given and a linked one is frozen, so neither leaves anything for the
    // fit to vary, whatever the use flags say.
    if (m_matrixMode == 0 || HasLinkedMap())
        return 0;
    switch (which) {
    case 0: return m_fit[0].use;
    case 1: return m_fit[1].use;
    case 2: return m_fit[0].use + m_fit[1].use;
    default: return 0;
    }
}

char BLOCK_Optic::ModeLetter() const
{
    // Only the first two groups follow the matrix mode; the other listed kinds return a fixed
    // letter.
    switch (GetKind()) {
    case blockkind::kDipole:
    case blockkind::kWien:
    case blockkind::kElecDip: return IsElement() ? 'E' : 'S';
    case blockkind::kDrift: return IsElement() ? 'e' : 's';
    case blockkind::kRotate:
    case blockkind::kCompDip:
    case blockkind::kSolenoid:
    case blockkind::kFit: return 'e';
    case blockkind::kShift:
    case blockkind::kGasFS:
    case blockkind::kRFsepar:
    case blockkind::kRFbuncher:
    case blockkind::kDelay: return 's';
    default: return 'm';
    }
}

// A new block answers false, as both its mode and its permission start at 0.
bool BLOCK_Optic::IsAutoRecalculated() const
{
    return m_matrixMode == 1 && m_remotePermission == 1 && !HasLinkedMap();
}

double BLOCK_Optic::SettingFragmentMomentum()
{
    Creglage* fragment = Line().SettingFragment();
    if (!fragment)
        return 0.0;
    // The listed kinds call the base class version by name, bypassing any override, and leave the
    // fragment's charge alone. The others first write the block's charge state into the shared
    // setting fragment, which keeps it after the call.
    switch (GetKind()) {
    case blockkind::kDrift:
    case blockkind::kSolenoid:
    case blockkind::kRotate:
    case blockkind::kRFbuncher: return BLOCK::CentralMomentum(*fragment, -1.0, false);
    default:
        GiveBlockChargeState(*fragment);
        return CentralMomentum(*fragment, -1.0, false);
    }
}

// With Z - Q = 2, an ion of Z = 50 gets charge 48 and one of Z = 49 gets 47: the number of missing
// charges is fixed, not Q.
int BLOCK_Optic::ChargeStateFor(const Celement& ion) const { return ion.GetZ() - m_zMinusQ; }

void BLOCK_Optic::GiveBlockChargeState(Creglage& ion) const
{
    // Sizing comes before the index test, because the test compares with the count that the sizing
    // sets.
    ion.SizeChargeStates();
    if (m_chargeStateIndex >= 0 && m_chargeStateIndex < ion.GetChargeStateCount())
        ion.SetQ(ion.GetChargeState(m_chargeStateIndex));
}

double BLOCK_Optic::RigidityAtOwnChargeState()
{
    // The momentum is taken first, since that call may set the fragment's Q from its per-block
    // charge states; the block's own setting then replaces it and remains in the fragment.
    const double p = SettingFragmentMomentum();
    Creglage* fragment = Line().SettingFragment();
    if (!fragment)
        return 0.0;
    fragment->SetQ(ChargeStateFor(*fragment));
    return BrhoFromMomentum(p, fragment->GetQ());
}

// Without a rigidity block, a fragment of Z = 50 whose first charge state is 48 gives the setting
// 2. That path dereferences the setting fragment, so callers must make sure one exists.
void BLOCK_Optic::FollowLineChargeState()
{
    if (BLOCK* rigidity = PreviousRigidityBlock(this)) {
        SetChargeState(static_cast<BLOCK_Optic*>(rigidity)->GetChargeState());
        return;
    }
    Creglage& fragment = *Line().SettingFragment();
    fragment.SizeChargeStates();
    SetChargeState(fragment.GetZ() - fragment.GetChargeState(0));
}

double BLOCK_Optic::RigidityAtLineChargeState()
{
    const double p = SettingFragmentMomentum();
    const Creglage* fragment = Line().SettingFragment();
    if (!fragment)
        return 0.0;
    // Placed after the null test because it needs the fragment. The charge is then passed as a
    // number, without being written to the fragment here.
    FollowLineChargeState();
    return BrhoFromMomentum(p, ChargeStateFor(*fragment));
}

double BLOCK_Optic::momentumFor(const Celement& ion, double p, double energy, bool searchForward)
{
    return p > 0.0 ? p : CentralMomentum(ion, energy, searchForward);
}

// One percent of P is P / 100, hence the factor 100: D = 20 mm per percent at P = 1000 MeV/c gives
// 100 * 20 / 1000 = 2 mm per MeV/c. The lifted D is a local copy, so the matrix is unchanged.
double BLOCK_Optic::perMomentum(double D, const Celement& ion, double p, double energy, bool searchForward)
{
    const double P = momentumFor(ion, p, energy, searchForward);
    if (std::fabs(D) < kTinyDispersion)
        D = kTinyDispersion;
    return std::fabs(P) > kSmallestMomentum_MeVc ? kPercent * D / P : 0.0;
}

// The base ignores the ion and reads the matrix; an override reaches both PositionPerMomentum and
// PositionBeforeBlock.
double BLOCK_Optic::OwnDispersionForIon(int plane, const Celement&)
{
    return m_own(plane == 0 ? kCoordX : kCoordY, kCoordD);
}

double BLOCK_Optic::PositionPerMomentum(int plane, const Celement& ion, double p, double energy, bool forward)
{
    return perMomentum(OwnDispersionForIon(plane, ion), ion, p, energy, forward);
}

// Uses the rotated-back line dispersion stored by the last UpdateCumulativeMatrix, so it is out of
// date if the maps changed since. Any plane other than 0 counts as 1.
double BLOCK_Optic::LinePositionPerMomentum(int plane, const Celement& ion, double p, double energy,
                                            bool forward)
{
    const int pl = plane == 0 ? 0 : 1;
    const double result = perMomentum(CharacteristicElement(kLineDispersion + pl), ion, p, energy, forward);
    m_linePositionPerMomentum[pl] = result;
    return result;
}

// Reads the own matrix directly, so an override of OwnDispersionForIon has no effect on the angle.
double BLOCK_Optic::AnglePerMomentum(int plane, const Celement& ion, double p, double energy, bool forward)
{
    return perMomentum(m_own(plane == 0 ? kCoordA : kCoordB, kCoordD), ion, p, energy, forward);
}

// The rigidity change that moves a ray by 1 mm: 3 Tm with 20 mm per percent gives 0.01 * 3 / 20 =
// 0.0015 Tm per mm. The guard may alter the stored element.
double BLOCK_Optic::RigidityOverDispersion(bool vertical, bool cumulative)
{
    GuardDispersionElement(vertical, cumulative);
    return 0.01 * GetRigidity() / DispersionElement(vertical, cumulative);
}

double BLOCK_Optic::DispersionOverRigidity(bool vertical, bool cumulative)
{
    const double r = RigidityOverDispersion(vertical, cumulative);
    // A block without a setting has rigidity 0, so the quotient is 0 and has no reciprocal.
    return std::fabs(r) < kTinyReciprocal ? 0.0 : 1.0 / r;
}

// Gives a divisor that cannot vanish; the block's setting itself is not changed.
double BLOCK_Optic::GuardedRigidity()
{
    const double r = GetRigidity();
    return std::fabs(r) < kTinyDispersion ? kTinyDispersion : r;
}

double BLOCK_Optic::MomentumOverDispersion(bool vertical, bool cumulative, const Celement& ion, double p,
                                           double energy, bool forward)
{
    GuardDispersionElement(vertical, cumulative);
    return 0.01 * momentumFor(ion, p, energy, forward) / DispersionElement(vertical, cumulative);
}

// Unlike MomentumOverDispersion it leaves the matrix as it is and returns 0 for a vanishing
// dispersion or momentum, so the two are not exact reciprocals near zero.
double BLOCK_Optic::DispersionOverMomentum(bool vertical, bool cumulative, const Celement& ion, double p,
                                           double energy, bool forward)
{
    const double element = DispersionElement(vertical, cumulative);
    const double P = momentumFor(ion, p, energy, forward);
    if (std::fabs(element) < kTinyReciprocal || std::fabs(P) < kTinyReciprocal)
        return 0.0;
    return kPercent * element / P;
}

double BLOCK_Optic::PositionBeforeBlock(double x, double dl, int plane, const Celement& ion)
{
    const int c = plane == 0 ? kCoordX : kCoordY;
    const double D = OwnDispersionForIon(plane, ion);
    const double M = m_own(c, c);
    // Solves x = M * x0 + dl * D for x0, leaving out the angle term. With x = 30, D = 20, dl = 1
    // and M = -2 the result is (30 - 20) / -2 = -5 mm. The strict comparison sends a diagonal term
    // that was lifted to exactly 1e-10 past this branch.
    if (std::fabs(M) > kTinyDiagonal)
        return (x - dl * D) / M;
    // Point-to-parallel: the own map loses the position; go through the line's maps instead.
    const BLOCK_Optic* previous = PreviousOpticalBlock();
    if (!previous)
        return 0.0;
    const double Pd = previous->m_cumulative(c, kCoordD);
    const double Pm = previous->m_cumulative(c, c);
    if (std::fabs(Pm) <= kTinyDiagonal)
        return 0.0;
    const double x0 = (x - dl * Pd) / Pm;
    return x0 * m_cumulative(c, c) + dl * m_cumulative(c, kCoordD);
}

// The base constructor switches the slits on, so this has an effect only when called after it. The
// flag governs the apertures alone; slits, their drawing and the angular acceptance go off either
// way.
void BLOCK_Optic::StopCutting(bool apertures)
{
    for (int plane = 0; plane < 2; ++plane) {
        s_slit_one& slit = Plane(plane).Slit();
        slit.SetUsed(false);
        slit.SetShown(false);
        if (apertures)
            slit.SetApertureUsed(false);
        Plane(plane).SetAngularAcceptanceUsed(false);
    }
}

} // namespace zefo
