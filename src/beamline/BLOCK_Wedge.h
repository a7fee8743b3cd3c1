#pragma once
// A wedge or degrader (kind 2). Its material can be a homogeneous plate, a plane wedge whose thickness
// grows linearly across the beam (angle in mrad), a curved profile or a custom shape (CurvedProfileBase,
// loaded from their files or kept inside the document). The wedge angle can be computed for a later block
// of the line (the reference block): achromatic, monochromatic or user-defined.
#include "beamline/BLOCK_Compound_CS.h"
#include "beamline/ClassCalculateForBlock.h"

#include <memory>
#include <optional>
#include <string>

namespace zefo {

class CurvedProfile;
class CurvedProfileBase;
class CustomShape;

// The polynomial of the wedge-angle calculation: coefficients a0..a4 and its order.
struct WedgePolynomial {
    double a[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
    int order = 2;
    bool operator==(const WedgePolynomial&) const = default;
};

class BLOCK_Wedge : public BLOCK_Compound_CS, public ClassCalculateForBlock {
public:
    enum AngleMode : int { kAchromatic = 0, kMonochromatic = 1, kUserDefined = 2 };
    enum ShapeKind : int { kWedgeShape = 0, kHomogeneous = 1, kCurvedShape = 2, kCustomShape = 3 };
    static constexpr double kThicknessDefect_percent = 0.1;

    // Homogeneous, user-defined angle 0 in plane X, no profiles; thickness defect 0.1 %.
    BLOCK_Wedge(const char* name, int Z, BLOCK* insertAfter, BeamLine& line);
    ~BLOCK_Wedge() override;

    // Sets the material thickness and rescales a loaded profile of the current shape to it (micron along
    // the beam). Every path that sets the material's thickness comes here.
    void SetThickness(double value, int unit) override;
    // Thickness (tilted mg/cm2) at the transverse position for the shape kind; y = -777 takes x whatever
    // the plane. A shaped kind without its profile loaded gives the uniform thickness.
    double ThicknessAt(double x_mm, double y_mm) override;

    void SetShapeKind(int kind) { m_shapeKind = kind; }
    int GetShapeMode() const { return m_shapeKind; }
    void SetWedgeAngle(double angle_mrad) { m_wedgeAngle_mrad = angle_mrad; }
    double GetWedgeAngle() const { return m_wedgeAngle_mrad; }   // the plane wedge's angle, mrad
    // The angle of the shape in use (mrad): the plane wedge's, or the loaded profile's at x = 0; else 0.
    double WedgeAngle() const;

    int GetAngleMode() const { return m_angleMode; }
    void SetAngleMode(int mode) { m_angleMode = mode; }
    int GetPlane() const { return m_plane; }         // 0 the wedge acts in X, 1 in Y
    void SetPlane(int plane) { m_plane = plane; }
    int GetOrientation() const { return m_orientation; }   // 1: shaped profiles mirrored in x
    void SetOrientation(int orientation) { m_orientation = orientation; }
    WedgePolynomial& Polynomial() { return m_polynomial; }
    const WedgePolynomial& Polynomial() const { return m_polynomial; }

    // The profiles; the degrader dialogs and the document reader create and replace them.
    bool HasCurvedProfile() const { return m_curved != nullptr; }
    bool HasCustomShape() const { return m_custom != nullptr; }
    CurvedProfile* GetCurvedProfile() const { return m_curved.get(); }
    CustomShape* GetCustomShape() const { return m_custom.get(); }
    void SetCurvedProfile(std::unique_ptr<CurvedProfile> profile);
    void SetCustomShape(std::unique_ptr<CustomShape> shape);

    // Where each profile lives: 1 inside the document, 0 in its own file.
    void SetCurvedProfileOn(int flag) { m_curvedOn = flag ? 1 : 0; }
    void SetCustomShapeOn(int flag) { m_customOn = flag ? 1 : 0; }
    bool IsCurvedProfileOn() const { return m_curvedOn == 1; }
    bool IsCustomShapeOn() const { return m_customOn == 1; }
    // The profile files' names: the text up to its first line feed; null or an empty rest leaves none.
    void SetCurvedProfileFile(const char* text) { setFileName(m_curvedFile, text); }
    void SetCustomShapeFile(const char* text) { setFileName(m_customFile, text); }
    const char* GetCurvedProfileFileName() const { return m_curvedFile ? m_curvedFile->c_str() : nullptr; }
    const char* GetCustomShapeFileName() const { return m_customFile ? m_customFile->c_str() : nullptr; }

private:
    static void setFileName(std::optional<std::string>& name, const char* text);
    // The profile of the current shape kind when it is loaded; else null.
    const CurvedProfileBase* activeProfile() const;

    int m_angleMode = kUserDefined;
    int m_plane = 0;
    int m_orientation = 0;
    std::unique_ptr<CurvedProfile> m_curved;
    std::unique_ptr<CustomShape> m_custom;
    WedgePolynomial m_polynomial;
    int m_shapeKind = kHomogeneous;
    double m_wedgeAngle_mrad = 0.0;
    std::optional<std::string> m_curvedFile;
    std::optional<std::string> m_customFile;
    int m_curvedOn = 1;
    int m_customOn = 1;
};

// Names of the angle modes ("Achromatic", "Monochromatic", "User-defined"; short "Achr", "Mono", "User")
// and of the shape kinds ("Wedge degrader", "Homogeneous", "Curved profile", "Custom shape"; short "Wedge",
// "Homogns", "Curved", "Custom"); "" outside the codes.
const char* WedgeAngleModeName(int mode, bool shortForm);
const char* WedgeShapeKindName(int kind, bool shortForm);

// Thickness (tilted mg/cm2) of a plane wedge at position p (mm) across it: the block's uniform thickness
// T0 plus tan(angle) times the position taken as micron along the beam, converted like the material. An
// angle of -777 takes the block's effective wedge angle (0 for a block that is not a wedge); T0 = 0 gives 0.
double WedgeThicknessAt(const BLOCK_Compound& block, double p_mm, double angle_mrad);

} // namespace zefo
