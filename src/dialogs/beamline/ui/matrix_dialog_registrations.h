#pragma once
// Registers the matrix dialogs: the matrix calculator (the main window's command 21480, one window at a
// time), the calibration file of a magnetic block (17480), an optical block's own and global matrices
// (1028), and the optical matrix views and editors (1499
// read-only view, 14952 editor, 14951 Wien filter, 1498 matrix with its transported beam).
#include <string>

namespace zefo {

class BEAM;
class DialogRegistry;
class MATRIX;

// What an optical matrix dialog is opened on when it comes through the registry: the request's
// NucleusChoice::record holds one of these by value.
struct MatrixDialogRequest {
    MATRIX* matrix = nullptr;         // not owned: shown, or edited by 14952 (written on OK)
    std::string caption;
    bool readOnly = true;             // 1498
    int editMode = 0;                 // 14952: 0 every element, 1 none, 2 the lower triangle
    int unitsSwitch = 1;              // 14952: 0 keeps the matrix's length unit
    double* coefficient = nullptr;    // 14951: the caller's copy of the dispersion coefficient
    BEAM* beam = nullptr;             // 1498: the input beam, handed back in mm
};

void RegisterMatrixDialogs(DialogRegistry& registry);

} // namespace zefo
