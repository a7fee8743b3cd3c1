#pragma once
// "Radiation length": the radiation length of a material by Tsai's formula and by the compact formula.
// It works on its own copy of the material (the target's when the main window opens it), so "Material",
// which edits the copy in the thickness dialog, never changes the beam line. Modal.
#include "nucdata/Compound.h"
#include "platform/ui/Dialog.h"

#include <functional>

namespace zefo {

class TRadLengthDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 11440;
    static constexpr int kFormula = 11441, kMaterialButton = 11442, kTsai = 11443, kCompact = 11444;
    // Edits the material (the thickness dialog, mode 1); the answer does not matter.
    using MaterialEditor = std::function<void(QWidget* parent, Compound& material)>;

    // material: copied now (not owned, never written).
    TRadLengthDlg(QWidget* parent, const Compound& material, MaterialEditor editMaterial,
                  int resourceId = kResource);
    ~TRadLengthDlg() override;

    const Compound& Material() const { return m_material; }

protected:
    void SetupWindow() override;

private:
    void buildControls();
    void FillCells();
    void EditMaterial();

    Compound m_material;
    MaterialEditor m_editMaterial;
};

} // namespace zefo
