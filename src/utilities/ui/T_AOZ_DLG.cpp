#include "utilities/ui/T_AOZ_DLG.h"

#include "base/number_text.h"
#include "platform/ui/CommandTable.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "utilities/angle_on_target.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zefo {

namespace {

QLabel* aozText(QWidget* parent, const char* caption, int id = 0)
{
    if (id > 0) {
        QLabel* cell = FramedValueCell(parent, id, 90);
        cell->setText(QString::fromLatin1(caption));
        return cell;
    }
    return new QLabel(QString::fromLatin1(caption), parent);
}

} // namespace

T_AOZ_DLG::T_AOZ_DLG(QWidget* parent, double brho, int resourceId)
    : Dialog(parent, resourceId)
    , m_brho(brho)
{
    buildControls();
    addCommandTable()
        .onNotify(kBrho, EN_CHANGE, this, &T_AOZ_DLG::BrhoChanged)
        .onNotify(kTheta, EN_CHANGE, this, &T_AOZ_DLG::ThetaChanged);
}

void T_AOZ_DLG::buildControls()
{
    setWindowTitle(QStringLiteral("Calculation of angle on the ZEFO3 target"));
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    struct Row { const char* label; int id; const char* unit; bool edit; };
    const Row rows[] = {
        {"Brho", kBrho, "Tm", true},
        {"Angle on the target", kTheta, "degrees", true},
        {"Angle  DP2", kDp2Angle, "degrees", false},
        {"B /DP2/", kDp2Field, "kG", false},
        {"I /DP2/", kDp2Current, "A", false},
        {"Angle  22 (M)", kM22Angle, "degrees", false},
        {"B /22 M/", kM22Field, "kG", false},
        {"I /22 M/", kM22Current, "A", false},
    };
    int line = 0;
    for (const Row& row : rows) {
        grid->addWidget(aozText(this, row.label), line, 0);
        if (row.edit) {
            auto* edit = new QLineEdit(this);
            SetControlId(edit, row.id);
            edit->setMaxLength(15);
            grid->addWidget(edit, line, 1);
        } else {
            grid->addWidget(aozText(this, "", row.id), line, 1);
        }
        grid->addWidget(aozText(this, row.unit), line, 2);
        ++line;
    }
    outer->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    auto* recalc = new QPushButton(this);   // Enter recalculates instead of closing
    SetControlId(recalc, IDOK);
    recalc->setDefault(true);
    recalc->setText(QStringLiteral("="));
    auto* quit = new QPushButton(QStringLiteral("Quit"), this);
    SetControlId(quit, IDCANCEL);
    buttons->addWidget(recalc);
    buttons->addStretch(1);
    buttons->addWidget(quit);
    outer->addLayout(buttons);
}

void T_AOZ_DLG::SetupWindow()
{
    setNumericCell(kBrho, "0-9.", false);
    setNumericCell(kTheta, "0-9.", false);
    SetCellText(this, kBrho, FormatNumber("%.4f", m_brho));
    SetCellText(this, kTheta, FormatNumber("%.4f", m_theta));
    m_ready = true;
    Recalculate();
}

void T_AOZ_DLG::CmOk()
{
    Recalculate();
}

void T_AOZ_DLG::BrhoChanged()
{
    if (!m_ready)
        return;
    if (const std::optional<double> brho = CellNumber(this, kBrho))
        m_brho = *brho;
    Recalculate();
}

void T_AOZ_DLG::ThetaChanged()
{
    if (!m_ready)
        return;
    if (const std::optional<double> theta = CellNumber(this, kTheta))
        m_theta = *theta;
    Recalculate();
}

void T_AOZ_DLG::Recalculate()
{
    if (!m_ready)
        return;
    // A cell that holds no number takes nothing: the results show "---" and "=" waits for a number.
    const bool typed = CellNumber(this, kBrho) && CellNumber(this, kTheta);
    if (auto* recalc = FindControl<QWidget>(this, IDOK))
        recalc->setEnabled(typed);
    if (!typed) {
        for (int id : {kDp2Angle, kM22Angle, kDp2Field, kDp2Current, kM22Field, kM22Current})
            SetCellText(this, id, "---");
        return;
    }
    const AngleOnTarget r = AngleOnTargetFor(m_brho, m_theta);
    SetCellText(this, kDp2Angle, StringPrintf("%.3f", r.dp2_angle));
    SetCellText(this, kM22Angle, StringPrintf("%.3f", r.m22_angle));
    SetCellText(this, kDp2Field, StringPrintf("%.3f", r.dp2_field));
    SetCellText(this, kDp2Current, StringPrintf("%.1f", r.dp2_current));
    SetCellText(this, kM22Field, StringPrintf("%.3f", r.m22_field));
    SetCellText(this, kM22Current, StringPrintf("%.2f", r.m22_current));
}

} // namespace zefo
