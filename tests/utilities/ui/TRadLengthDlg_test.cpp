// The radiation-length calculator opened through the registry on the sample document's target (beryllium),
// with a stand-in for the material dialog that turns the material into lead and closes.
#include "utilities/ui/TRadLengthDlg.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "nucdata/Compound.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/sample_document.h"
#include "utilities/ui/utility_registrations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

using namespace zefo;

namespace {

constexpr int kThicknessDialog = 11030;

// The material dialog's stand-in: what it was opened with, and lead for the material; it closes at once.
class LeadMaterialDlg : public Dialog {
public:
    LeadMaterialDlg(QWidget* parent, Compound& material) : Dialog(parent, kThicknessDialog)
    {
        material.SetIngredientZ(0, 82, true);
    }

protected:
    void SetupWindow() override
    {
        QTimer::singleShot(0, this, [this] { CloseWindow(IDOK); });
    }
};

struct Seen {
    std::string formula, tsai, compact;
};

Seen seen(QWidget& dlg)
{
    return {CellText(&dlg, TRadLengthDlg::kFormula), CellText(&dlg, TRadLengthDlg::kTsai),
            CellText(&dlg, TRadLengthDlg::kCompact)};
}

} // namespace

TEST(TRadLengthDlg, ShowsBothFormulasAndNeverChangesTheLine)
{
    test::InstalledSession installed;
    Session& session = installed.state();
    ScriptedUserHooks hooks;
    ScopedUserHooks scoped(hooks);
    ASSERT_TRUE(test::ReadSampleDocument(session));
    const Compound& target = session.lineSetup.line->TargetBlock()->Material();
    const Compound before = target;

    DialogRegistry registry;
    RegisterUtilityDialogs(registry);
    int materialRequests = 0;
    registry.Register(kThicknessDialog, "TThicknessDlg", DialogRegistry::Mode::Modal,
                      [&](const DialogRequest& r) -> Dialog* {
                          ++materialRequests;
                          EXPECT_EQ(r.argument, 1) << "the thickness dialog's material mode";
                          EXPECT_NE(r.material, &target) << "a copy, never the line's material";
                          return new LeadMaterialDlg(r.parent, *r.material);
                      });

    Seen first, afterMaterial;
    std::string title;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        title = dlg->windowTitle().toStdString();
        first = seen(*dlg);
        FindControl<QAbstractButton>(dlg, TRadLengthDlg::kMaterialButton)->click();   // runs the stand-in
        afterMaterial = seen(*dlg);
        FindControl<QAbstractButton>(dlg, IDOK)->click();   // "Quit"
    });
    EXPECT_EQ(registry.Open(TRadLengthDlg::kResource, {nullptr, session}), IDOK);

    EXPECT_EQ(title, "Radiation length");
    // Beryllium: X0 = 65.19 g/cm2 by Tsai's formula; the compact formula differs.
    EXPECT_EQ(first.formula, "Be");
    EXPECT_EQ(first.tsai, "65.19");
    EXPECT_FALSE(first.compact.empty());
    EXPECT_NE(first.compact, first.tsai);
    // Lead: about 6.37 g/cm2 (Tsai) and 6.31 g/cm2 (compact).
    EXPECT_EQ(materialRequests, 1);
    EXPECT_EQ(afterMaterial.formula, "Pb");
    EXPECT_EQ(afterMaterial.tsai, "6.37");
    EXPECT_EQ(afterMaterial.compact, "6.31");
    EXPECT_TRUE(target == before) << "the line's target material is unchanged";
}
