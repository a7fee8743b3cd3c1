#include "settings/block_schema.h"

#include "base/number_text.h"
#include "beamline/BLOCK_Buncher.h"
#include "beamline/BLOCK_D6.h"
#include "beamline/BLOCK_Delay.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_ED.h"
#include "beamline/BLOCK_Fit.h"
#include "beamline/BLOCK_GFS.h"
#include "beamline/BLOCK_Kicker.h"
#include "beamline/BLOCK_M.h"
#include "beamline/BLOCK_Rotate.h"
#include "beamline/BLOCK_Shift.h"
#include "beamline/BLOCK_Sol.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BLOCK_Wien.h"
#include "settings/DocumentSchema.h"
#include "settings/schema_binder.h"

namespace zefo {

namespace {

namespace bk = blockkind;

// Entries of the General list by the kind of block.
constexpr int kGeneralMatter = 3;
constexpr int kGeneralOptic = 11;
constexpr int kGeneralDrift = 15;
constexpr int kGeneralRigidity = 17;
// Entries of the Compound list.
constexpr int kCompoundGas = 7;
constexpr int kCompoundMatter = 8;
constexpr int kCompoundDetector = 10;

std::span<const SchemaRow> firstRows(std::string_view suffix, int count)
{
    const std::span<const SchemaRow> rows = BlockSchemaRows(suffix);
    return rows.first(std::min<std::size_t>(rows.size(), static_cast<std::size_t>(count)));
}

SchemaSection* addSection(DocumentSchema& schema, const std::string& prefix, std::string_view suffix,
                          std::string_view rowsName, int count = -1, int mode = filemode::kBoth)
{
    const std::span<const SchemaRow> rows = count < 0 ? BlockSchemaRows(rowsName) : firstRows(rowsName, count);
    return schema.AddSection(prefix + std::string(suffix), mode, rows);
}

bool isMatterOrGas(const BLOCK& b) { return b.IsMatter() || b.GetKind() == bk::kGasFS; }
bool isDetector(const BLOCK& b) { return b.GetKind() == bk::kMaterial || b.GetKind() == bk::kFaradayCup; }
// Optical blocks with a matrix of their own (the fitting constraints, delays and axis shifts have none).
bool hasOptics(const BLOCK& b)
{
    const int k = b.GetKind();
    return b.IsOptic() && k != bk::kFit && k != bk::kDelay && k != bk::kShift;
}
bool hasSlits(const BLOCK& b)
{
    const int k = b.GetKind();
    return !isMatterOrGas(b) && k != bk::kFit && k != bk::kDelay && k != bk::kShift && k != bk::kRotate &&
           k != bk::kFaradayCup;
}

void bindGeneral(SchemaSection* section, DocumentSchema& schema, BLOCK& block, const std::string& prefix,
                 bool writing)
{
    SectionBinder binder(section);
    binder.bind("Name", &block).bind("Available", &block).bind("Length", &block);
    BLOCK_Optic* o = AsOptic(&block);
    if (!o)
        return;
    binder.bind("SE_method", IntOf(o, &BLOCK_Optic::GetMatrixMode, &BLOCK_Optic::SetMatrixMode))
        .bind("SecondOrder", IntOf(o, &BLOCK_Optic::HasSecondOrderMatrix, &BLOCK_Optic::SetSecondOrder))
        .bind("ThirdOrder", HighOrderCountTarget{o, writing ? nullptr : &schema, prefix + "optics3"})
        .bind("COSY file", TextOf(o, &BLOCK_Optic::GetLinkedMapName, &BLOCK_Optic::SetLinkedMapName))
        .bind("CalculateAuto", IntOf(o, &BLOCK_Optic::GetCalculateAuto, &BLOCK_Optic::SetCalculateAuto))
        .bind("RemotePermission", IntOf(o, &BLOCK_Optic::GetRemotePermission, &BLOCK_Optic::SetRemotePermission))
        .bind("B-fitting", &o->FitVariable(0))
        .bind("S-fitting", &o->FitVariable(1))
        .bind("Before_Quad", IntOf(o, &BLOCK_Optic::GetQuadsBefore, &BLOCK_Optic::SetQuadsBefore))
        .bind("After_Quad", IntOf(o, &BLOCK_Optic::GetQuadsAfter, &BLOCK_Optic::SetQuadsAfter))
        .bind("QB_DontDraw", IntOf(o, &BLOCK_Optic::GetQuadsBeforeHidden, &BLOCK_Optic::SetQuadsBeforeHidden))
        .bind("QA_DontDraw", IntOf(o, &BLOCK_Optic::GetQuadsAfterHidden, &BLOCK_Optic::SetQuadsAfterHidden))
        .bind("ZmQ", IntOf(o, &BLOCK_Optic::GetChargeState, &BLOCK_Optic::SetChargeState))
        .bind("Calibration file", TextOf(o, &BLOCK_Optic::GetCalibrationFile, &BLOCK_Optic::SetCalibrationFile));
}

void bindCompound(SchemaSection* section, BLOCK& block)
{
    auto* gfs = dynamic_cast<BLOCK_GFS*>(&block);
    auto* matter = dynamic_cast<BLOCK_Compound*>(&block);
    // A gas-filled separator stores its gas even while the filling is off.
    Compound* material = gfs ? gfs->GetGas(true) : &matter->Material();
    SectionBinder binder(section);
    for (const char* key : {"contents1", "contents2", "contents3", "contents4", "contents5", "thickness", "Defect"})
        binder.bind(key, CompoundTarget(material));
    if (matter)
        binder.bind("Use for Q-states", IntOf(matter, &BLOCK_Compound::GetState, &BLOCK_Compound::SetState));
    binder.bind("ResolutionE", CompoundTarget(material)).bind("Resolution2", CompoundTarget(material));
}

void bindDipoleSettings(SchemaSection* section, BLOCK_D& d)
{
    SectionBinder(section)
        .bind("Brho", static_cast<BLOCK_Optic*>(&d))
        .bind("Angle", RealOf(&d, &BLOCK_D::GetAngle, &BLOCK_D::SetAngle))
        .bind("Radius", RealOf(&d, &BLOCK_D::GetRadius, &BLOCK_D::SetRadius));
}

RealTarget poleFace(s_pole_face& face, double s_pole_face::*member)
{
    return {[&face, member] { return face.*member; }, [&face, member](double v) { face.*member = v; }};
}

void bindDipoleTransport(SchemaSection* section, BLOCK_D& d)
{
    SectionBinder(section)
        .bind("Code4_N", RealOf(&d, &BLOCK_D::GetFieldIndex, &BLOCK_D::SetFieldIndex))
        .bind("Code4_B", RealOf(&d, &BLOCK_D::GetSecondOrderFieldIndex, &BLOCK_D::SetSecondOrderFieldIndex))
        .bind("Calculate2Order", IntOf(&d, &BLOCK_D::GetCalculate2Order, &BLOCK_D::SetCalculate2Order))
        .bind("GapVert", RealOf(&d, &BLOCK_D::GetGapVert, &BLOCK_D::SetGapVert))
        .bind("K1", RealOf(&d, &BLOCK_D::GetK1, &BLOCK_D::SetK1))
        .bind("K2", RealOf(&d, &BLOCK_D::GetK2, &BLOCK_D::SetK2))
        .bind("EntranceCurvature", poleFace(d.EntranceFace(), &s_pole_face::curvature))
        .bind("ExitCurvature", poleFace(d.ExitFace(), &s_pole_face::curvature))
        .bind("Beta1angle", poleFace(d.EntranceFace(), &s_pole_face::angle))
        .bind("Beta2angle", poleFace(d.ExitFace(), &s_pole_face::angle))
        .bind("UseFringeField", IntOf(&d, &BLOCK_D::GetUseFringeField, &BLOCK_D::SetUseFringeField))
        .bind("UseExitFringeF", IntOf(&d, &BLOCK_D::GetUseExitFringeF, &BLOCK_D::SetUseExitFringeF));
}

TextTarget referenceName(ClassCalculateForBlock* owner)
{
    return TextOf(owner, &ClassCalculateForBlock::GetReferenceName, &ClassCalculateForBlock::SetReferenceName);
}

void bindCompensatingDipole(SchemaSection* section, BLOCK_D6& d)
{
    SectionBinder(section)
        .bind("L1", RealOf(&d, &BLOCK_D6::GetL1, &BLOCK_D6::SetL1))
        .bind("L2", RealOf(&d, &BLOCK_D6::GetL2, &BLOCK_D6::SetL2))
        .bind("InclinationAngle", RealOf(&d, &BLOCK_D6::GetInclinationAngle, &BLOCK_D6::SetInclinationAngle))
        .bind("MinAngle", RealOf(&d, &BLOCK_D6::GetMinAngle, &BLOCK_D6::SetMinAngle))
        .bind("MaxAngle", RealOf(&d, &BLOCK_D6::GetMaxAngle, &BLOCK_D6::SetMaxAngle))
        .bind("FaceShape", IntOf(&d, &BLOCK_D6::GetFaceShape, &BLOCK_D6::SetFaceShape))
        .bind("ParamToMinimize", IntOf(&d, &BLOCK_D6::GetParamToMinimize, &BLOCK_D6::SetParamToMinimize))
        .bind("CalculateForBlock", referenceName(&d));
}

void bindGasFilledSeparator(SchemaSection* section, BLOCK_GFS& g)
{
    SectionBinder(section)
        .bind("Brho", static_cast<BLOCK_Optic*>(&g))
        .bind("Angle", RealOf(static_cast<BLOCK_D*>(&g), &BLOCK_D::GetAngle, &BLOCK_D::SetAngle))
        .bind("Radius", RealOf(static_cast<BLOCK_D*>(&g), &BLOCK_D::GetRadius, &BLOCK_D::SetRadius))
        .bind("Length", RealOf(&g, &BLOCK_GFS::GetGasLength, &BLOCK_GFS::SetGasLength))
        .bind("AutoCalculate", IntOf(&g, &BLOCK_GFS::GetAutoCalculate, &BLOCK_GFS::SetAutoCalculate))
        .bind("OptionSetMean", IntOf(&g, &BLOCK_GFS::GetOptionSetMean, &BLOCK_GFS::SetOptionSetMean))
        .bind("Presure", RealOf(&g, &BLOCK_GFS::GetGasPressure, &BLOCK_GFS::SetPressure))
        .bind("Density", RealOf(&g, &BLOCK_GFS::GetGasDensity, &BLOCK_GFS::SetGasDensity))
        .bind("CoefExchange", RealOf(&g, &BLOCK_GFS::GetCoefExchange, &BLOCK_GFS::SetCoefExchange))
        .bind("GasFill", IntOf(&g, &BLOCK_GFS::IsGasFilled, &BLOCK_GFS::SetChargeMode));
}

void bindElectricDipole(SchemaSection* section, BLOCK_ED& e)
{
    SectionBinder(section)
        .bind("E_F", RealOf(&e, &BLOCK_ED::GetElectricField, &BLOCK_ED::SetElectricField))
        .bind("gap", RealOf(&e, &BLOCK_ED::GetGap, &BLOCK_ED::SetGap))
        .bind("Angle", RealOf(static_cast<BLOCK_D*>(&e), &BLOCK_D::GetAngle, &BLOCK_D::SetAngle))
        .bind("Radius", RealOf(static_cast<BLOCK_D*>(&e), &BLOCK_D::GetRadius, &BLOCK_D::SetRadius))
        .bind("Direction", IntOf(&e, &BLOCK_ED::GetDirection, &BLOCK_ED::SetDirection))
        .bind("BendType", IntOf(&e, &BLOCK_ED::GetBendType, &BLOCK_ED::SetBendType))
        .bind("TorRad", RealOf(&e, &BLOCK_ED::GetTorRad, &BLOCK_ED::SetTorRad))
        .bind("CorrespondErho", RealOf(&e, &BLOCK_ED::GetCorrespondErho, &BLOCK_ED::SetCorrespondErho))
        .bind("Calculate2Order", IntOf(static_cast<BLOCK_D*>(&e), &BLOCK_D::GetCalculate2Order, &BLOCK_D::SetCalculate2Order));
}

void bindShift(SchemaSection* section, BLOCK_Shift& s)
{
    // The four components are set together; each key changes its own.
    auto component = [&s](int i) {
        return RealTarget{[&s, i] { return s.Shift()(i, 0); },
                          [&s, i](double v) {
                              double c[4] = {s.GetShiftX(), s.GetAngleX(), s.GetShiftY(), s.GetAngleY()};
                              c[i] = v;
                              s.SetShift(c[0], c[1], c[2], c[3]);
                          }};
    };
    SectionBinder(section)
        .bind("ShiftX", component(0))
        .bind("AngleX", component(1))
        .bind("ShiftY", component(2))
        .bind("AngleY", component(3));
}

void bindWedge(SchemaSection* section, BLOCK_Wedge& w)
{
    WedgePolynomial& p = w.Polynomial();
    SectionBinder binder(section);
    binder.bind("ProfileMode", IntOf(&w, &BLOCK_Wedge::GetShapeMode, &BLOCK_Wedge::SetShapeKind))
        .bind("PhysProfileDesirable", IntOf(&w, &BLOCK_Wedge::GetAngleMode, &BLOCK_Wedge::SetAngleMode))
        .bind("Angle", RealOf(&w, &BLOCK_Wedge::GetWedgeAngle, &BLOCK_Wedge::SetWedgeAngle))
        .bind("Direction", IntOf(&w, &BLOCK_Wedge::GetPlane, &BLOCK_Wedge::SetPlane))
        .bind("CalculateForBlock", referenceName(&w))
        .bind("DirectReverse", IntOf(&w, &BLOCK_Wedge::GetOrientation, &BLOCK_Wedge::SetOrientation))
        .bind("ProfileFileName", TextOf(&w, &BLOCK_Wedge::GetCurvedProfileFileName, &BLOCK_Wedge::SetCurvedProfileFile))
        .bind("ExternalInternal", IntOf(&w, &BLOCK_Wedge::IsCurvedProfileOn, &BLOCK_Wedge::SetCurvedProfileOn))
        .bind("ReadInternal", &w)
        .bind("CustomFileName", TextOf(&w, &BLOCK_Wedge::GetCustomShapeFileName, &BLOCK_Wedge::SetCustomShapeFile))
        .bind("CustExternalInter", IntOf(&w, &BLOCK_Wedge::IsCustomShapeOn, &BLOCK_Wedge::SetCustomShapeOn))
        .bind("CustReadInter", &w)
        .integer("Porder", p.order);
    for (int i = 0; i < 5; ++i)
        binder.real(StringPrintf("coef%d", i), p.a[i]);
}

void bindWien(SchemaSection* section, BLOCK_Wien& w)
{
    SectionBinder(section)
        .bind("SelectionPla", IntOf(&w, &BLOCK_Wien::GetSelectionPlane, &BLOCK_Wien::SetSelectionPlane))
        .bind("E_F", RealOf(&w, &BLOCK_Wien::GetElectricField, &BLOCK_Wien::SetElectricField))
        .bind("B_F", RealOf(&w, &BLOCK_Wien::GetMagneticField, &BLOCK_Wien::SetMagneticField))
        .bind("DiC", RealOf(&w, &BLOCK_Wien::GetDispersionCoefficient, &BLOCK_Wien::SetDispersionCoefficient))
        .bind("EB_LenEff", RealOf(&w, &BLOCK_Wien::GetLengthRatio, &BLOCK_Wien::SetLengthRatio))
        .bind("KeepB", IntOf(&w, &BLOCK_Wien::GetKeepMode, &BLOCK_Wien::SetKeepMode))
        .bind("LengthJustFilter", RealOf(static_cast<BLOCK_Optic*>(&w), &BLOCK_Optic::GetLengthCoefficient,
                                         &BLOCK_Optic::SetLengthCoefficient))
        .bind("Bending", IntOf(&w, &BLOCK_Wien::GetBending, &BLOCK_Wien::SetBending));
}

void bindDrift(SchemaSection* section, BLOCK_Drift& d)
{
    SectionBinder(section)
        .bind("Mode", IntOf(&d, &BLOCK_Drift::GetDriftMode, &BLOCK_Drift::SetKind))
        .bind("ShowLength", IntOf(&d, &BLOCK_Drift::GetSetupDisplay, &BLOCK_Drift::SetSetupDisplay))
        .bind("Length_effective", RealOf(&d, &BLOCK_Drift::GetEffectiveLength, &BLOCK_Drift::SetEffectiveLength))
        .bind("Leff_coef", RealOf(&d, &BLOCK_Drift::GetEffectiveLengthCoefficient,
                                  &BLOCK_Drift::SetEffectiveLengthCoefficient))
        .bind("Leff_mode", IntOf(&d, &BLOCK_Drift::GetEffectiveLengthMode, &BLOCK_Drift::SetEffectiveLengthMode))
        .bind("MagneticField", RealOf(&d, &BLOCK_Drift::GetMagneticField, &BLOCK_Drift::SetMagneticField))
        .bind("Radius", RealOf(&d, &BLOCK_Drift::GetRadius, &BLOCK_Drift::SetRadius))
        .bind("Include 2nd order", IntOf(&d, &BLOCK_Drift::GetIncludeSecondOrder, &BLOCK_Drift::SetIncludeSecondOrder))
        .bind("CorrespondBrho", RealOf(&d, &BLOCK_Drift::GetCorrespondBrho, &BLOCK_Drift::SetCorrespondBrho))
        .bind("CorrespondErho", RealOf(&d, &BLOCK_Drift::GetCorrespondErho, &BLOCK_Drift::SetCorrespondErho))
        .bind("Voltage", RealOf(&d, &BLOCK_Drift::GetVoltage, &BLOCK_Drift::SetVoltage))
        .bind("sextMagnField", RealOf(&d, &BLOCK_Drift::GetSextupoleField, &BLOCK_Drift::SetSextupoleField))
        .bind("sextRad", RealOf(&d, &BLOCK_Drift::GetSextupoleRadius, &BLOCK_Drift::SetSextupoleRadius))
        .bind("Calibration file", TextOf(static_cast<BLOCK_Optic*>(&d), &BLOCK_Optic::GetCalibrationFile,
                                         &BLOCK_Optic::SetCalibrationFile));
}

// The radio-frequency settings the RF separator and the buncher share.
IntTarget rfMode(RfSettings& rf) { return IntOf(&rf, &RfSettings::GetRfMode, &RfSettings::SetRfMode); }
RealTarget phaseShift(RfSettings& rf) { return RealOf(&rf, &RfSettings::GetPhaseShift, &RfSettings::SetPhaseShift); }
RealTarget inputMode(RfSettings& rf)
{
    return {[&rf] { return static_cast<double>(rf.GetFieldInputMode()); },
            [&rf](double v) { rf.SetVoltageMode(v != 0.0); }};
}

void bindKicker(SchemaSection* section, BLOCK_Kicker& k)
{
    RfSettings& rf = k.Rf();
    auto length = [&k](int part) {
        return RealTarget{[&k, part] {
                              return part == 0 ? k.GetLengthBefore() : part == 1 ? k.GetElectrodeLength() : k.GetLengthAfter();
                          },
                          [&k, part](double v) {
                              double l[3] = {k.GetLengthBefore(), k.GetElectrodeLength(), k.GetLengthAfter()};
                              l[part] = v;
                              k.SetLengths(l[0], l[1], l[2]);
                          }};
    };
    SectionBinder(section)
        .bind("La", length(0))
        .bind("Lelectrode", length(1))
        .bind("Lb", length(2))
        .bind("PhaseShift", phaseShift(rf))
        .bind("EUmode", inputMode(rf))
        .bind("RFmode", rfMode(rf))
        .bind("RFmanual", RealOf(&k, &BLOCK_Kicker::GetRfFrequency, &BLOCK_Kicker::SetRfFrequency))
        .bind("Gap", RealOf(&k, &BLOCK_Kicker::GetGap, &BLOCK_Kicker::SetGap))
        .bind("ElecField", RealOf(&k, &BLOCK_Kicker::GetField, &BLOCK_Kicker::SetField))
        .bind("Voltage", RealOf(&k, &BLOCK_Kicker::GetVoltage, &BLOCK_Kicker::SetVoltage))
        .bind("XYdirection", IntOf(&k, &BLOCK_Kicker::GetDeflectionPlane, &BLOCK_Kicker::SetDeflectionPlane))
        .bind("TuningMode", IntOf(&k, &BLOCK_Kicker::GetTuningMode, &BLOCK_Kicker::SetTuningMode))
        .bind("TuneOnPosition", IntOf(&k, &BLOCK_Kicker::GetTuneOnPosition, &BLOCK_Kicker::SetTuneOnPosition))
        .bind("AutoSetSlits", IntOf(&k, &BLOCK_Kicker::GetAutoSetSlits, &BLOCK_Kicker::SetAutoSetSlits));
}

void bindBuncher(SchemaSection* section, BLOCK_Buncher& b)
{
    RfSettings& rf = b.Rf();
    SectionBinder(section)
        .bind("La", RealTarget{[&b] { return b.GetLengthBefore(); },
                               [&b](double v) { b.SetDrifts(v, b.GetLengthAfter()); }})
        .bind("Lb", RealTarget{[&b] { return b.GetLengthAfter(); },
                               [&b](double v) { b.SetDrifts(b.GetLengthBefore(), v); }})
        .bind("PhaseShift", phaseShift(rf))
        .bind("EUmode", inputMode(rf))
        .bind("RFmode", rfMode(rf))
        .bind("RFmanual", RealOf(&b, &BLOCK_Buncher::GetRfFrequency, &BLOCK_Buncher::SetRfFrequency))
        .bind("Gap", RealOf(&b, &BLOCK_Buncher::GetGap, &BLOCK_Buncher::SetGap))
        .bind("ElecField", RealOf(&b, &BLOCK_Buncher::GetField, &BLOCK_Buncher::SetField))
        .bind("Voltage", RealOf(&b, &BLOCK_Buncher::GetVoltage, &BLOCK_Buncher::SetVoltage))
        .bind("ttf_mode", IntOf(&b, &BLOCK_Buncher::GetTtfMode, &BLOCK_Buncher::SetTtfMode))
        .bind("ttf_manual", RealOf(&b, &BLOCK_Buncher::GetTransitTimeFactor, &BLOCK_Buncher::SetTransitTimeFactor))
        .bind("tuning_mode", IntOf(&b, &BLOCK_Buncher::GetTuningMode, &BLOCK_Buncher::SetTuningMode));
}

void bindSolenoid(SchemaSection* section, BLOCK_Sol& s)
{
    SectionBinder(section)
        .bind("UseSoftCorrections", IntOf(&s, &BLOCK_Sol::GetEdgeCorrection, &BLOCK_Sol::SetEdgeCorrection))
        .bind("Direction", IntOf(&s, &BLOCK_Sol::GetPolarity, &BLOCK_Sol::SetPolarity))
        .integer("Sstate", s.state)
        .bind("Drift_mode", IntOf(&s, &BLOCK_Sol::GetDisplaySwitch, &BLOCK_Sol::SetDisplaySwitch))
        .real("Current", s.Current)
        .real("BfieldMax", s.BfieldMax)
        .real("CoilLength", s.CoilLength)
        .real("EffRadius", s.EffRadius)
        .real("LengthDraw", s.LengthDraw)
        .real("Bore", s.Bore)
        .real("FirstHalf", s.FirstHalf)
        .real("SecondHalf", s.SecondHalf)
        .real("MAconstant", s.MAconstant)
        .bind("TuningParameter", IntOf(&s, &BLOCK_Sol::GetTuningOption, &BLOCK_Sol::SetTuningOption))
        .bind("UseGlobalMatrix", IntOf(&s, &BLOCK_Sol::GetStartFromLine, &BLOCK_Sol::SetStartFromLine))
        .bind("CalculateForBlock", referenceName(&s));
}

void bindEfficiencyStruct(SchemaSection* section, EfficiensyStruct& e)
{
    SectionBinder binder(section);
    binder.bind("Available", IntOf(&e, &EfficiensyStruct::IsUsed, &EfficiensyStruct::SetUsed));
    for (int i = 0; i < EfficiensyStruct::kRegions; ++i) {
        EfficiensyRegion& region = e.GetRegion(i);
        EfficiensyRegionFile& file = region.File();
        binder.bind(StringPrintf("Reg%d_A", i), IntOf(&region, &EfficiensyRegion::GetLimit, &EfficiensyRegion::SetLimit))
            .bind(StringPrintf("Reg%d_v", i), RealOf(&region, &EfficiensyRegion::GetValue, &EfficiensyRegion::SetValue))
            .bind(StringPrintf("Reg%d_f", i), TextTarget{[&file] { return file.GetFileName(); },
                                                         [&file](const char* name) { file.SetFileName(name, false); }});
    }
}

void bindFit(SchemaSection* section, BLOCK_Fit& f)
{
    SectionBinder(section)
        .bind("Constraint", IntOf(&f, &BLOCK_Fit::GetConstraint, &BLOCK_Fit::SetConstraint))
        .bind("Operand", IntOf(&f, &BLOCK_Fit::GetOperand, &BLOCK_Fit::SetOperand))
        .bind("Value", RealOf(&f, &BLOCK_Fit::GetValue, &BLOCK_Fit::SetValue))
        .bind("Precision", RealOf(&f, &BLOCK_Fit::GetPrecision, &BLOCK_Fit::SetPrecision))
        .bind("Active", IntOf(&f, &BLOCK_Fit::IsActive, &BLOCK_Fit::SetActive))
        .bind("SecOrder", IntOf(&f, &BLOCK_Fit::GetSecondOrderCode, &BLOCK_Fit::SetSecondOrderCode));
}

} // namespace

std::string BlockSectionPrefix(const BLOCK& block, const BLOCK* numberingStart)
{
    return StringPrintf("%c%d_", block.GetLetter(), block.IndexAmongKind(numberingStart));
}

int GeneralEntryCount(const BLOCK& block, bool writing)
{
    if (block.GetCategory() == blockcategory::kRigidity)
        return kGeneralRigidity;
    if (block.GetKind() == bk::kDrift) {
        const auto& drift = static_cast<const BLOCK_Drift&>(block);
        if (!writing || (drift.GetDriftMode() == BLOCK_Drift::kBeamLine && drift.GetQuadsAfter() >= 1))
            return kGeneralDrift;
    }
    return block.GetCategory() == blockcategory::kOptic ? kGeneralOptic : kGeneralMatter;
}

void SetSlitTargets(SchemaSection& section, BLOCK& block)
{
    s_slit_pair& pair = block.SlitPair();
    SectionBinder(&section)
        .integer("SlitsShape", pair.slitShape)
        .integer("ApertureShape", pair.apertureShape)
        .bind("X_action", &block.Plane(0).Slit())
        .bind("X_size", &block.Plane(0).Slit())
        .bind("Y_action", &block.Plane(1).Slit())
        .bind("Y_size", &block.Plane(1).Slit());
}

void SetOpticsRowTargets(SchemaSection& section, BLOCK_Optic& block)
{
    SectionBinder binder(&section);
    for (int row = 0; row < 6; ++row)
        binder.bind(StringPrintf("row%d", row + 1), MatrixRowTarget{&block.OwnMatrix(), row});
}

void SetSecondOrderRowTargets(SchemaSection& section, BLOCK_Optic& block)
{
    SectionBinder binder(&section);
    for (int i = 0; i < 6; ++i)
        for (int row = 0; row < 6; ++row)
            binder.bind(StringPrintf("row%d%d", i + 1, row + 1), MatrixRowTarget{&block.OwnSecondOrder()[i], row});
}

void SetAcceptanceTargets(SchemaSection& section, BLOCK_Optic& block)
{
    SectionBinder binder(&section);
    const char* const keys[2][2] = {{"X-Use", "X-Value"}, {"Y-Use", "Y-Value"}};
    for (int plane = 0; plane < 2; ++plane) {
        BLOCK_Component* p = &block.Plane(plane);
        binder.bind(keys[plane][0], IntOf(p, &BLOCK_Component::IsAngularAcceptanceUsed,
                                          &BLOCK_Component::SetAngularAcceptanceUsed))
            .bind(keys[plane][1], RealOf(p, &BLOCK_Component::GetAngularAcceptance,
                                         &BLOCK_Component::SetAngularAcceptance));
    }
    binder.bind("Shape", IntOf(&block, &BLOCK_Optic::GetAngularAcceptanceShape, &BLOCK_Optic::SetAngularAcceptanceShape));
}

SchemaSection* AddHighOrderSection(DocumentSchema& schema, BLOCK_Optic& block, int count,
                                   const std::string& sectionName)
{
    SchemaSection* section = schema.Find(sectionName);
    if (!section)
        section = schema.AddSection(sectionName, filemode::kBoth, {});
    if (!section)
        return nullptr;
    section->entries.clear();
    for (int i = 0; i < count; ++i) {
        SchemaEntry& entry = section->entries.emplace_back();
        entry.key = StringPrintf("Line%04d", i);
        entry.kind = valuekind::kHighOrderLine;
        entry.target = HighOrderLineTarget{&block, i};
    }
    return section;
}

void BuildBlockSchema(DocumentSchema& schema, BLOCK& block, const BLOCK* numberingStart, bool writing)
{
    FreeSchema(schema);
    const std::string prefix = BlockSectionPrefix(block, numberingStart);
    const int kind = block.GetKind();
    BLOCK_Optic* optic = AsOptic(&block);

    bindGeneral(addSection(schema, prefix, "General", "General", GeneralEntryCount(block, writing)), schema, block,
                prefix, writing);
    if (isMatterOrGas(block)) {
        const int count = kind == bk::kGasFS ? kCompoundGas : isDetector(block) ? kCompoundDetector : kCompoundMatter;
        bindCompound(addSection(schema, prefix, "Compound", "Compound", count), block);
    }
    if (hasSlits(block))
        if (SchemaSection* s = addSection(schema, prefix, "slits", "slits"))
            SetSlitTargets(*s, block);
    if (hasOptics(block)) {
        if (SchemaSection* s = addSection(schema, prefix, "optics", "optics"))
            SetOpticsRowTargets(*s, *optic);
        if (!writing || optic->HasSecondOrderMatrix())
            if (SchemaSection* s = addSection(schema, prefix, "optics2", "optics2"))
                SetSecondOrderRowTargets(*s, *optic);
        if (writing && optic->HasHighOrderElements())
            AddHighOrderSection(schema, *optic, optic->HighOrderElements().GetItemsInContainer(), prefix + "optics3");
        if (kind != bk::kRotate)
            if (SchemaSection* s = addSection(schema, prefix, "AngAcceptance", "AngAcceptance"))
                SetAcceptanceTargets(*s, *optic);
    }
    if (isDetector(block)) {
        auto& detector = static_cast<BLOCK_M&>(block);
        SectionBinder(addSection(schema, prefix, "BlockCalibration", "BlockCalibration"))
            .bind("TOF", &detector.GetCalibration(BLOCK_M::kTimeOfFlight))
            .bind("dE", &detector.GetCalibration(BLOCK_M::kEnergyLoss))
            .bind("X", &detector.GetCalibration(BLOCK_M::kPositionX))
            .bind("Y", &detector.GetCalibration(BLOCK_M::kPositionY));
    }
    if (kind == bk::kDipole || kind == bk::kCompDip) {
        auto& dipole = static_cast<BLOCK_D&>(block);
        bindDipoleSettings(addSection(schema, prefix, "DipoleSettings", "DipoleSettings"), dipole);
        bindDipoleTransport(addSection(schema, prefix, "DipoleTransport", "DipoleTransport"), dipole);
    }
    if (kind == bk::kCompDip)
        bindCompensatingDipole(addSection(schema, prefix, "D6_Settings", "D6_Settings"), static_cast<BLOCK_D6&>(block));
    if (kind == bk::kGasFS)
        bindGasFilledSeparator(addSection(schema, prefix, "GFS_Settings", "GFS_Settings"), static_cast<BLOCK_GFS&>(block));
    if (kind == bk::kElecDip)
        bindElectricDipole(addSection(schema, prefix, "ElectricDipoleSettings", "ElectricDipoleSettings"),
                           static_cast<BLOCK_ED&>(block));
    if (kind == bk::kShift)
        bindShift(addSection(schema, prefix, "ShiftBlockSettings", "ShiftBlockSettings"), static_cast<BLOCK_Shift&>(block));
    if (kind == bk::kMaterial || kind == bk::kWedge) {
        auto& matter = static_cast<BLOCK_Compound_CS&>(block);
        SectionBinder(addSection(schema, prefix, "ProdTarget", "ProdTarget"))
            .bind("ProdTarget", IntOf(&matter, &BLOCK_Compound_CS::GetFlag, &BLOCK_Compound_CS::SetFlag));
    }
    if (kind == bk::kWedge) {
        auto& wedge = static_cast<BLOCK_Wedge&>(block);
        bindWedge(addSection(schema, prefix, "WedgeSettings", "WedgeSettings"), wedge);
        if (!writing || (wedge.HasCurvedProfile() && wedge.IsCurvedProfileOn()))
            SectionBinder(addSection(schema, prefix, "CurvedProfile", "CurvedProfile", -1, filemode::kCurvedProfile))
                .bind("Profile", &wedge);
        if (!writing || (wedge.HasCustomShape() && wedge.IsCustomShapeOn()))
            SectionBinder(addSection(schema, prefix, "CustomShape", "CustomShape", -1, filemode::kCustomShape))
                .bind("Custom", &wedge);
    }
    if (kind == bk::kWien)
        bindWien(addSection(schema, prefix, "WienSettings", "WienSettings"), static_cast<BLOCK_Wien&>(block));
    if (kind == bk::kDrift)
        bindDrift(addSection(schema, prefix, "DriftSettings", "DriftSettings"), static_cast<BLOCK_Drift&>(block));
    if (kind == bk::kRotate)
        SectionBinder(addSection(schema, prefix, "RotateSettings", "RotateSettings"))
            .bind("Angle", RealOf(&static_cast<BLOCK_Rotate&>(block), &BLOCK_Rotate::GetAngle, &BLOCK_Rotate::SetAngle));
    if (kind == bk::kRFsepar)
        bindKicker(addSection(schema, prefix, "KickerSettings", "KickerSettings"), static_cast<BLOCK_Kicker&>(block));
    if (kind == bk::kRFbuncher)
        bindBuncher(addSection(schema, prefix, "BuncherSettings", "BuncherSettings"), static_cast<BLOCK_Buncher&>(block));
    if (kind == bk::kSolenoid)
        bindSolenoid(addSection(schema, prefix, "SolenoidSettings", "SolenoidSettings"), static_cast<BLOCK_Sol&>(block));
    if (kind == bk::kDelay) {
        auto& delay = static_cast<BLOCK_Delay&>(block);
        bindEfficiencyStruct(addSection(schema, prefix, "EffStruct_Time", "EffStruct"), delay.TimeStruct());
        bindEfficiencyStruct(addSection(schema, prefix, "EffStruct_Eff", "EffStruct"), delay.EfficiencyStruct());
        bindEfficiencyStruct(addSection(schema, prefix, "EffStruct_Rate", "EffStruct"), delay.RateStruct());
    }
    if (kind == bk::kFit)
        bindFit(addSection(schema, prefix, "FitSettings", "FitSettings"), static_cast<BLOCK_Fit&>(block));
}

} // namespace zefo
