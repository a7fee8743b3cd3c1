/*
 * Registers factories that turn a DialogRequest into one of the matrix dialogs, with the window
 * mode each one needs. The calibration and block matrix factories take an optical block from the
 * request, while the four optical matrix views and editors get their input through
 * requestedMatrix. When the block or matrix is missing, the user sees a message and the factory
 * returns null instead of a dialog. The matrices are not copied here: the constructors receive the
 * requester's own object.
 */
#include "dialogs/beamline/ui/matrix_dialog_registrations.h"

#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "dialogs/beamline/ui/TBlockCalibrationDlg.h"
#include "dialogs/beamline/ui/TBlockOpticMatrixDlg.h"
#include "dialogs/beamline/ui/TCalculatorMatrixDlg.h"
#include "dialogs/beamline/ui/TOpticMatrixAndBeamDlg.h"
#include "dialogs/beamline/ui/TOpticMatrixSimpleCancelDlg.h"
#include "dialogs/beamline/ui/TOpticMatrixSimpleDlg.h"
#include "dialogs/beamline/ui/TWienMatrixDlg.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "views/nucleus_choice.h"

#include <any>
#include <optional>
#include <string>

namespace zefo {

namespace {

// The main window's command opens the calculator under its own number.
constexpr int kCalculatorCommand = 21480;

// The matrix a request carries: a MatrixDialogRequest in its choice record, or the request's own matrix
// and coefficient (as a block dialog opens the Wien filter's matrix).
std::optional<MatrixDialogRequest> requestedMatrix(const DialogRequest& r, const char* dialog)
{
    // The pointer form of any_cast answers null for a record of another type instead of throwing,
    // so such a request, or a record without a matrix, falls through to the request's own matrix.
    if (const auto* request = r.choice ? std::any_cast<MatrixDialogRequest>(&r.choice->record) : nullptr;
        request && request->matrix)
        return *request;
    // The other fields keep their defaults on this path: no caption, no beam, read-only on,
    // editMode 0 and unitsSwitch 1. A request that needs different values has to carry a
    // MatrixDialogRequest.
    if (r.matrix) {
        MatrixDialogRequest request;
        request.matrix = r.matrix;
        request.coefficient = r.coefficient;
        return request;
    }
    // The dialog's name in the message tells which opener left the matrix out. The factories turn
    // the empty result into a null dialog, so they must test it before they dereference it.
    MessageBox("Error!", std::string(dialog) + " was opened without its matrix.", MB_ICONSTOP);
    return std::nullopt;
}

} // namespace

void RegisterMatrixDialogs(DialogRegistry& registry)
{
    using Mode = DialogRegistry::Mode;
    // The calculator is registered under the menu command's number, and the same number is handed
    // to the dialog as its resource. Its coefficient belongs to the session, not to the window.
    registry.Register(kCalculatorCommand, "TCalculatorMatrixDlg", Mode::Single, [](const DialogRequest& r) -> Dialog* {
        Session& s = r.session;
        return new TCalculatorMatrixDlg(r.parent, s.MatrixCalculatorCoefficient, kCalculatorCommand,
                                        s.options.paths.folderFiles);
    });
    registry.Register(TBlockCalibrationDlg::kResource, "TBlockCalibrationDlg", Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          // A null block and a block that is not a BLOCK_Optic both give null
                          // here, so the dereference below is reached only with an optical block.
                          auto* block = dynamic_cast<BLOCK_Optic*>(r.block);
                          if (!block) {
                              MessageBox("Error!", "TBlockCalibrationDlg was opened without its block.",
                                         MB_ICONSTOP);
                              return nullptr;
                          }
                          const auto& paths = r.session.options.paths;
                          return new TBlockCalibrationDlg(r.parent, *block, paths.folderCalibrations,
                                                          paths.folderFiles);
                      });
    // An optical block's own and global matrices with the line's emittance beam.
    registry.Register(TBlockOpticMatrixDlg::kResource, "TBlockOpticMatrixDlg", Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          BLOCK_Optic* block = AsOptic(r.block);
                          if (!block) {
                              MessageBox("Error!", "TBlockOpticMatrixDlg was opened without its block.",
                                         MB_ICONSTOP);
                              return nullptr;
                          }
                          // A session may have no line yet; the dialog then gets a null beam.
                          // Otherwise the pointer leads into the line's own optics, not to a copy.
                          BeamLine* line = r.session.lineSetup.line.get();
                          return new TBlockOpticMatrixDlg(r.parent, *block, line ? &line->Optics().beam : nullptr,
                                                          TBlockOpticMatrixDlg::kResource,
                                                          r.session.options.paths.folderFiles);
                      });
    registry.Register(TOpticMatrixSimpleDlg::kViewResource, "TOpticMatrixSimpleDlg", Mode::Modeless,
                      [](const DialogRequest& r) -> Dialog* {
                          // The request copy m dies when this factory returns, and the caption
                          // pointer dies with it. The constructor must therefore copy the text if
                          // the window needs it later; the matrix belongs to the requester and is
                          // not affected.
                          const auto m = requestedMatrix(r, "TOpticMatrixSimpleDlg");
                          return m ? new TOpticMatrixSimpleDlg(r.parent, *m->matrix, m->caption.c_str(), true,
                                                               TOpticMatrixSimpleDlg::kViewResource,
                                                               r.session.options.paths.folderFiles)
                                   : nullptr;
                      });
    registry.Register(TOpticMatrixSimpleDlg::kEditResource, "TOpticMatrixSimpleCancelDlg", Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          const auto m = requestedMatrix(r, "TOpticMatrixSimpleCancelDlg");
                          // Unlike the view above, this editor takes editMode and unitsSwitch from
                          // the request, so a caller that sets neither gets editing of every
                          // element with the units switch on.
                          return m ? new TOpticMatrixSimpleCancelDlg(
                                         r.parent, *m->matrix, m->caption.c_str(), m->editMode, m->unitsSwitch,
                                         TOpticMatrixSimpleDlg::kEditResource, r.session.options.paths.folderFiles)
                                   : nullptr;
                      });
    registry.Register(TWienMatrixDlg::kResource, "TWienMatrixDlg", Mode::Modal, [](const DialogRequest& r) -> Dialog* {
        const auto m = requestedMatrix(r, "TWienMatrixDlg");
        // The coefficient may be null when a MatrixDialogRequest was filled without one; only the
        // matrix is checked before this point.
        return m ? new TWienMatrixDlg(r.parent, *m->matrix, m->coefficient, TWienMatrixDlg::kResource,
                                      r.session.options.paths.folderFiles)
                 : nullptr;
    });
    registry.Register(TOpticMatrixAndBeamDlg::kResource, "TOpticMatrixAndBeamDlg", Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          const auto m = requestedMatrix(r, "TOpticMatrixAndBeamDlg");
                          // The beam is null unless the request's record supplied one, since the
                          // plain matrix path of requestedMatrix does not fill it.
                          return m ? new TOpticMatrixAndBeamDlg(r.parent, *m->matrix, m->beam, m->caption.c_str(),
                                                                m->readOnly, TOpticMatrixAndBeamDlg::kResource,
                                                                r.session.options.paths.folderFiles)
                                   : nullptr;
                      });
}

} // namespace zefo
