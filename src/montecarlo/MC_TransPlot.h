#pragma once
// One isotope of a Monte Carlo transmission view: its fragment, the switches the view reads, the ray
// quantities the transport leaves at the rays-file locations, and the ray transport that makes its events.
#include "base/cache_line.h"
#include "montecarlo/McRay.h"
#include "montecarlo/input_rays.h"
#include "montecarlo/o_gate.h"
#include "options/s_RayFileData.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace zefo {

class BLOCK;
class Ccalc;
class distribution;
class MC_TransPlot;
class McCounterTable;
class ReactionCinematique;
struct McIsotope;

// Quantities of a ray at one block (the rays-file quantity table); value 0 is -777 when the ray did not
// reach the block.
inline constexpr int kRayQuantityCount = 33;
using RayQuantities = std::array<double, kRayQuantityCount>;

// Codes of TransportRayThroughBlocks below 0 that are not losses: the input-rays reader's.
inline constexpr int kRayInputEnd = kInputRayEnd;
inline constexpr int kRayInputMissing = kInputRayNoFile;
inline constexpr int kRayInputRewindFailed = kInputRayRewindFailed;
inline constexpr int kRayTransportMissing = -920;  // no ray transport in this build

// Codes of TransportRayThroughBlocks: the isotope is not ready (not prepared, its preparation failed, or
// the line changed since).
inline constexpr int kRayNotReady = -1;

// Codes of MC_TransPlot::Prepare: ready (1), the unreacted beam (2), the input-rays file opened (100);
// below 0 the isotope cannot make events.
inline constexpr int kPrepareReady = 1;
inline constexpr int kPrepareBeam = 2;
inline constexpr int kPrepareInputOpened = 100;
inline constexpr int kPrepareInputMissing = -100;
inline constexpr int kPrepareNoFragment = -101;
inline constexpr int kPrepareNoAngleSampler = -102;
inline constexpr int kPrepareNoVelocitySampler = -103;
inline constexpr int kPrepareNoTransport = -104;
inline constexpr int kPrepareNoRaySource = -105;       // ISOL production (mechanism 8) makes no rays
inline constexpr int kPrepareNoSecondaryRecord = -106; // the secondary target holds no record of it

// What makes the events of an isotope: the line's ray transport, or a stand-in in tests.
// What the event quantities read besides the ray: the options of the run and the isotope's fragment values.
struct McEventSettings {
    bool radialSign = true;        // Radial and Angle keep the sign of x (vx) (MC_RadialSign)
    bool resolution = true;        // energy and time resolutions of the material blocks (resolution)
    bool XYresolution = true;      // position resolutions of the material blocks (XYresolution)
    double AZQ_Xsigma = 0.1;       // smearing of A, Z, Q axes
    double AZQ_Ysigma = 0.1;
    double rfFrequency_MHz = 0.0;  // of the accelerator, for the RF folding of flight times
    double rfStartOffset_ns = 0.0;
    double tofDelay_ns = 0.0;      // "Shift of TOF (delay)"
    int rfFraction = 1;            // "Fraction of RF trigger"
    int rayFileUnit = 0;           // 0 mm, 1 cm
    int rayFileMode = 0;           // 2 and 3 negate some ray-file values
    int mechanism = 0;             // production mechanism of the fragment (ray-file value 16)
    double crossSection_mb = 0.0;  // its production cross section (ray-file value 17)
};

class RayTransport {
public:
    virtual ~RayTransport() = default;
    // Prepares the isotope before its events: >= 0, or a negative code.
    virtual int Prepare(MC_TransPlot& entry) = 0;
    // One event through the line: >= 0 for a ray that reached the plot, with its two plotted values in x and
    // y (-777 when undefined); a negative loss or reader code otherwise. Leaves the ray's quantities at the
    // entry's locations. Called in the event loop: must not allocate.
    virtual int Trace(MC_TransPlot& entry, double& x, double& y) = 0;
    // Whether the point (x, y), as the block holds it, passes the block's slits; every point without a
    // slit model.
    virtual bool SlitsAccept(const BLOCK& block, double x, double y)
    {
        (void)block;
        (void)x;
        (void)y;
        return true;
    }
};

// The ray and the rays-file quantities are written at every step of an event: on cache lines of its own,
// so that the isotopes that the lanes of a parallel run trace on their threads never share one.
class alignas(kCacheLine_bytes) MC_TransPlot {
public:
    // fragment: owned; transport: not owned, may be null (events then report kRayTransportMissing).
    MC_TransPlot(std::unique_ptr<Ccalc> fragment, RayTransport* transport);
    ~MC_TransPlot();
    MC_TransPlot(const MC_TransPlot&) = delete;
    MC_TransPlot& operator=(const MC_TransPlot&) = delete;

    Ccalc* Fragment() const { return m_fragment.get(); }
    RayTransport* Transport() const { return m_transport; }
    int Prepare();
    // Whether the line changed since the line's transport prepared the isotope (its events are then
    // refused until it is prepared again); false when it was never prepared by it.
    bool LineChangedSincePrepare() const;

    char rayFileFlag = 0;           // 1: the view writes the rays file
    bool noWeighting = false;       // every isotope counts alike
    std::array<double, 2> windowValues{0.0, 0.0};
    std::array<int, 2> componentKinds{0, 0};   // the x and y quantity kinds of the view
    BLOCK* stopBlock = nullptr;     // where the last event stopped (set by the transport); not owned
    // Events of this isotope in the run: traced, and those that reached the plot.
    int startedEvents = 0;
    int passedEvents = 0;
    // The run's last block (the statistics window walks the blocks up to it); null: the line's last block.
    const BLOCK* lastBlock = nullptr;
    std::string lastBlockName;      // the last block of the Monte Carlo line (rays-file header)
    const s_RayFileData* rayFile = nullptr;    // the rays-file settings; not owned
    // The event in flight, what its quantities are read with, the two plotted components and the copies of
    // the gates this isotope runs with (later edits of the settings do not reach a running plot).
    McRay ray;
    McEventSettings eventSettings;
    std::array<TransPlot_component, 2> axes{};
    std::array<o_gate, 4> gates{};
    // The blocks of the rays-file locations (not owned; null: none): RecordRayAtBlock copies the ray-file
    // values there into locations.
    std::array<const BLOCK*, s_RayFileData::kLocations> locationBlocks{};
    // The quantities at each rays-file location after the last event, and the locations' block names.
    std::array<RayQuantities, s_RayFileData::kLocations> locations{};
    std::array<std::string, s_RayFileData::kLocations> locationNames;
    // The isotope's two event distributions along the scanned quantity, filled by the transport; the
    // energy-deposition view interpolates them (first: the weight along x, or the x value along y).
    std::unique_ptr<distribution> firstEvents, secondEvents;
    // The rays come from the input-rays file inputRaysFile instead of production in the target.
    bool inputRays = false;
    std::filesystem::path inputRaysFile;
    // The two-body kinematics of the reaction (mechanisms 2..7), set by the run; null otherwise.
    std::unique_ptr<ReactionCinematique> kinematics;
    // The loss counters of the window the isotope belongs to (not owned); null: the events count nowhere.
    McCounterTable* counters = nullptr;
    // What the line's ray transport prepared for this isotope (samplers, blocks to reach, event state);
    // null until it prepared it.
    std::unique_ptr<McIsotope> isotope;
    // What the preparation of this isotope on another line of the same set-up found, which the
    // preparation then takes instead of working it out again (the production cross sections of a fission
    // product take seconds): set on the copies a parallel view traces with.
    struct KnownValues {
        double crossSectionTarget_mb = 0.0;
        double crossSectionStripper_mb = 0.0;
        double referenceEnergy_MeVu = 0.0;   // at the stripper's central momentum for the fragment
    };
    std::optional<KnownValues> known;

private:
    std::unique_ptr<Ccalc> m_fragment;
    RayTransport* m_transport;
};

// One Monte Carlo event of the entry through the line (see RayTransport::Trace).
int TransportRayThroughBlocks(MC_TransPlot& entry, double& x, double& y);

} // namespace zefo
