/*
 * Builds the window for a Monte Carlo fragment plot and keeps its controls in step with a
 * FragmentPlotModel, which holds the state of a control under its control id. The builder
 * functions lay out the widgets and give them ids; the constructor then routes radio clicks and
 * typed text to the model. A click is followed by showModel(), which copies the enabled, visible,
 * checked and text values of the model back to the widgets. SetupWindow() does the same once the
 * model has been set up, and CmOk() sends the text of the cells again before the model's Ok().
 */
#include "dialogs/montecarlo/ui/TFisDlgPlotDlg.h"

#include "options/kinematics_plot_settings.h"
#include "platform/ui/CommandTable.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <utility>

namespace zefo {

namespace {

using M = FragmentPlotModel;

// A framed label for a result of the model. The frame is more than decoration: showModel() writes
// text only to labels whose frame shape is not NoFrame, so without it the label would stay empty.
QLabel* value(int id)
{
    auto* label = withId(new QLabel, id);
    label->setMinimumWidth(70);
    label->setFrameShape(QFrame::StyledPanel);
    return label;
}

// Fixed text without a frame, which is how showModel() tells it from a value and leaves its words
// alone. A caption that is given an id still follows the model's enabled and visible state.
QLabel* caption(const char* text) { return new QLabel(QString::fromUtf8(text)); }

// With Qt's own exclusivity on, setChecked(false) on the checked radio of a group is ignored, so
// showModel() could not clear it. With it off, a click on a radio that is already checked switches
// it off, and the showModel() after the click puts it back to what the model holds.
QRadioButton* radio(int id, const char* text)
{
    auto* button = withId(new QRadioButton(QString::fromUtf8(text)), id);
    // The model decides which radio of a group is checked.
    button->setAutoExclusive(false);
    return button;
}

// The filter lists the space, the digits and the decimal point, with no minus sign and no
// exponent. SetupWindow() passes the same string to setNumericCell(), so a change here has to be
// made there too.
QLineEdit* edit(int id)
{
    auto* cell = withId(new QLineEdit, id);
    SetCellFilter(cell, " 0-9.");
    cell->setMaximumWidth(90);
    return cell;
}

// A picture static: the program's kind of reaction drawn as a standard icon.
QLabel* picture(int id, QStyle::StandardPixmap kind)
{
    // The pixmap also marks the label for showModel(), which writes no text to a label that has
    // one; setText() on a QLabel would drop the picture.
    auto* label = withId(new QLabel, id);
    label->setPixmap(QApplication::style()->standardIcon(kind).pixmap(32, 32));
    return label;
}

QGroupBox* reactionGroup()
{
    auto* box = new QGroupBox(QStringLiteral("Reaction"));
    auto* grid = new QGridLayout(box);
    // The row++ in the last widget of a line moves the grid on, so that widget has to stay last in
    // its line. Projectile and both pictures share row 0, for example, and Target follows in row
    // 1.
    int row = 0;
    grid->addWidget(caption("Projectile"), row, 0);
    grid->addWidget(value(M::kProjectile), row, 1, 1, 3);
    grid->addWidget(picture(M::kPicture, QStyle::SP_ComputerIcon), row, 4);
    grid->addWidget(picture(M::kFilePicture, QStyle::SP_FileIcon), row++, 5);
    grid->addWidget(caption("Target"), row, 0);
    grid->addWidget(value(M::kTarget), row++, 1, 1, 3);
    grid->addWidget(caption("Fragment (C *)"), row, 0);
    grid->addWidget(value(M::kFragment), row, 1);
    grid->addWidget(caption("Residual (D *)"), row, 2);
    grid->addWidget(value(M::kResidual), row++, 3);
    grid->addWidget(caption("E* (MeV)"), row, 0);
    grid->addWidget(value(M::kFragmentExcitation), row, 1);
    grid->addWidget(value(M::kResidualExcitation), row++, 3);
    grid->addWidget(caption("Expected final"), row, 0);
    grid->addWidget(value(M::kFragmentFinal), row, 1);
    grid->addWidget(value(M::kResidualFinal), row++, 3);
    grid->addWidget(caption("<dn>"), row, 0);
    grid->addWidget(value(M::kFragmentLoss), row, 1);
    grid->addWidget(caption("<dn>"), row, 2);
    grid->addWidget(value(M::kResidualLoss), row++, 3);
    grid->addWidget(caption("Q value"), row, 0);
    grid->addWidget(value(M::kQValue), row++, 1);
    grid->addWidget(caption("TKE(CM) from systematics"), row, 0);
    grid->addWidget(value(M::kSystematicTke), row, 1);
    grid->addWidget(caption("TKE(CM) from calculations"), row, 2);
    grid->addWidget(value(M::kCalculatedTke), row++, 3);
    grid->addWidget(value(M::kReactionLabel), row++, 0, 1, 4);
    return box;
}

QGroupBox* plotsGroup()
{
    auto* box = new QGroupBox(QStringLiteral("Plots"));
    auto* grid = new QGridLayout(box);
    grid->addWidget(caption("Lab"), 0, 0);
    grid->addWidget(caption("CM"), 0, 1);
    // The first nine choices fill the Lab column and the later ones the CM column, both from row 1
    // under the headings: choice 8 goes to row 9, column 0, and choice 9 to row 1, column 1. The
    // id is kFirstPlotRadio plus the index in kFragmentPlotChoices, so the order of that table
    // sets both caption and place.
    for (int i = 0; i < M::kPlotChoices; ++i) {
        const bool cm = i >= 9;
        grid->addWidget(radio(M::kFirstPlotRadio + i, kFragmentPlotChoices[i].caption), 1 + (cm ? i - 9 : i),
                        cm ? 1 : 0);
    }
    return box;
}

QGroupBox* acceptanceGroup()
{
    auto* box = new QGroupBox(QStringLiteral("Angular Acceptance"));
    auto* grid = new QGridLayout(box);
    grid->addWidget(caption("Value"), 0, 1);
    grid->addWidget(caption("Variance"), 0, 2);
    grid->addWidget(caption("Horizontal ±"), 1, 0);
    // The ids run down the columns, not along the rows: 10641 and 10642 are the two values, 10643
    // and 10644 the two variances.
    grid->addWidget(edit(10641), 1, 1);
    grid->addWidget(edit(10643), 1, 2);
    grid->addWidget(caption("Vertical  ±"), 2, 0);
    grid->addWidget(edit(10642), 2, 1);
    grid->addWidget(edit(10644), 2, 2);
    grid->addWidget(radio(M::kEllipse, "Ellipse"), 3, 1);
    grid->addWidget(radio(M::kRectangle, "Rectangle"), 3, 2);
    return box;
}

QGroupBox* emittanceGroup()
{
    auto* box = new QGroupBox(QStringLiteral("Initial emittance"));
    auto* grid = new QGridLayout(box);
    grid->addWidget(caption("Energy**   ±"), 0, 0);
    grid->addWidget(edit(10645), 0, 1);
    grid->addWidget(caption("MeV/u"), 0, 2);
    grid->addWidget(caption("Horizontal Angular ±"), 1, 0);
    grid->addWidget(edit(10647), 1, 1);
    grid->addWidget(caption("mrad"), 1, 2);
    grid->addWidget(caption("Vertical Angular ±"), 2, 0);
    grid->addWidget(edit(10648), 2, 1);
    grid->addWidget(caption("mrad"), 2, 2);
    return box;
}

QGroupBox* energyGroup()
{
    auto* box = new QGroupBox(QStringLiteral("Energy Pseudo-acceptance"));
    auto* grid = new QGridLayout(box);
    grid->addWidget(caption("Setting energy"), 0, 0);
    grid->addWidget(edit(10649), 0, 1);
    grid->addWidget(caption("MeV/u"), 0, 2);
    grid->addWidget(caption("Acceptance ±"), 1, 0);
    grid->addWidget(edit(10650), 1, 1);
    grid->addWidget(caption("%"), 1, 2);
    return box;
}

QGroupBox* thicknessGroup()
{
    auto* box = new QGroupBox(QStringLiteral("Take into account a target thickness"));
    auto* grid = new QGridLayout(box);
    grid->addWidget(radio(M::kThicknessNo, "No (fast)"), 0, 0);
    grid->addWidget(radio(M::kThicknessYes, "Yes"), 0, 1);
    // The notes of this group carry ids so that the model can hide or disable them along with the
    // straggling cell. They have no frame, so their wording stays as given here.
    grid->addWidget(withId(caption("Energy loss and energy\nstraggling inclusion"), M::kStragglingInclusion), 1, 0,
                    1, 3);
    grid->addWidget(withId(caption("Energy variation after the reaction due to straggling"), M::kStragglingNotes[0]),
                    2, 0, 1, 3);
    grid->addWidget(edit(M::kStragglingEdit), 3, 0);
    grid->addWidget(withId(caption("MeV/u"), M::kStragglingNotes[1]), 3, 1);
    grid->addWidget(withId(caption("**  Warning: it trakes a lot of computing\ntime if this value is more than 0"),
                           M::kStragglingNotes[2]),
                    4, 0, 1, 3);
    return box;
}

QGroupBox* sourceGroup()
{
    auto* box = new QGroupBox(QStringLiteral("Excitation energies and TKE"));
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(radio(M::kTkeSystematics, "take from systematics"));
    layout->addWidget(radio(M::kTkeManual, "set manually in Kinematics calculator"));
    auto* tke = withId(new QPushButton(QStringLiteral("TKE plot")), M::kTkePlot);
    tke->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView));
    layout->addWidget(tke);
    return box;
}

QGroupBox* fragmentGroup()
{
    auto* box = new QGroupBox(QStringLiteral("Plotted fragment"));
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(radio(M::kPlotExcited, "Excited (C *)"));
    layout->addWidget(radio(M::kPlotFinal, "Expected final\n(C_final)"));
    // Both broadening figures are framed labels: they are output of the model and cannot be typed.
    auto* broadening = new QGroupBox(QStringLiteral("Broadening due to particle emission"));
    auto* grid = new QGridLayout(broadening);
    grid->addWidget(caption("Energy  ±"), 0, 0);
    grid->addWidget(value(M::kEnergyBroadening), 0, 1);
    grid->addWidget(caption("Angular ±"), 1, 0);
    grid->addWidget(value(M::kAngularBroadening), 1, 1);
    grid->addWidget(caption("mrad"), 1, 2);
    layout->addWidget(broadening);
    return box;
}

} // namespace

// Members are initialised in the order of their declaration, so m_evaporationWindow exists before
// m_model is given its address; m_model has to stay below it in the class. The widgets are created
// here but get their contents only in SetupWindow().
TFisDlgPlotDlg::TFisDlgPlotDlg(QWidget* parent, FissionScanContext context,
                               s_kinematics_plot_settings& options, ReactionCinematiqueDistribution& kinematics,
                               std::string label, int mode, int picture, TkeScan tkeScan)
    : Dialog(parent, kResource),
      m_tkeScan(std::move(tkeScan)),
      m_options(options),
      m_model(context, options, kinematics, label, mode, picture, &m_evaporationWindow)
{
    setWindowTitle(QStringLiteral("2D fragment plot (Monte Carlo)"));
    buildControls();

    CommandTable& table = addCommandTable();
    // Makes the handler for one control id, captured by value because the loops below move on to
    // the next. A click that arrives before the setup is complete is dropped. All controls are
    // shown again afterwards, since one choice can change the state of others, if only by
    // unchecking the radio chosen before.
    const auto clicked = [this](int id) {
        return [this, id] {
            if (!isSetUp())
                return;
            m_model.Click(id);
            showModel();
        };
    };
    for (int i = 0; i < M::kPlotChoices; ++i)
        table.on(M::kFirstPlotRadio + i, clicked(M::kFirstPlotRadio + i));
    for (const int id : {M::kEllipse, M::kRectangle, M::kThicknessNo, M::kThicknessYes, M::kTkeSystematics,
                         M::kTkeManual, M::kPlotFinal, M::kPlotExcited})
        table.on(id, clicked(id));
    // Typed text goes to the model at once but without showModel(), so the cell being edited is
    // not rewritten while the user types. Other controls show a consequence of the new text only
    // after the next click.
    for (int i = 0; i < M::kEditCount; ++i) {
        const int id = M::kFirstEdit + i;
        table.onNotify(id, EN_CHANGE, [this, id] {
            if (isSetUp())
                m_model.SetText(id, CellText(this, id));
        });
    }
    table.on(M::kTkePlot, this, &TFisDlgPlotDlg::TkePlot);
}

void TFisDlgPlotDlg::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(reactionGroup());
    auto* right = new QVBoxLayout;
    right->addWidget(sourceGroup());
    right->addWidget(fragmentGroup());
    top->addLayout(right);
    layout->addLayout(top);

    auto* middle = new QHBoxLayout;
    middle->addWidget(plotsGroup());
    auto* settings = new QVBoxLayout;
    settings->addWidget(acceptanceGroup());
    settings->addWidget(emittanceGroup());
    middle->addLayout(settings);
    auto* more = new QVBoxLayout;
    more->addWidget(energyGroup());
    more->addWidget(thicknessGroup());
    middle->addLayout(more);
    layout->addLayout(middle);

    auto* buttons = OkQuitButtons(QStringLiteral("Cancel"));
    layout->addLayout(buttons);
    // An item of the row that is not a widget, such as a spacer, gives a null widget();
    // qobject_cast passes the null on and the item is skipped. The push button with IDOK gets the
    // OK icon, another one the cancel icon.
    for (int i = 0; i < buttons->count(); ++i)
        if (auto* button = qobject_cast<QPushButton*>(buttons->itemAt(i)->widget()))
            button->setIcon(QApplication::style()->standardIcon(ControlIdOf(button) == IDOK
                                                                     ? QStyle::SP_DialogOkButton
                                                                     : QStyle::SP_DialogCancelButton));
}

// The options go to keepForCancel() before the model's setup runs, so what is kept cannot include
// a change made by that setup. The cells have their numeric filter before showModel() writes the
// first text into them.
void TFisDlgPlotDlg::SetupWindow()
{
    keepForCancel(m_options);
    for (int i = 0; i < M::kEditCount; ++i)
        setNumericCell(M::kFirstEdit + i, " 0-9.", false);
    m_model.SetupWindow();
    showModel();
}

// Walks over all child widgets instead of a list of ids, so a control built with an id is covered
// without further code here. Widgets with a negative id and the OK and Cancel buttons are passed
// over, and the model is not asked about them.
void TFisDlgPlotDlg::showModel()
{
    for (QWidget* widget : findChildren<QWidget*>()) {
        const int id = ControlIdOf(widget);
        if (id < 0 || id == IDOK || id == IDCANCEL)
            continue;
        const M::ControlState& state = m_model.Control(id);
        widget->setEnabled(state.enabled);
        widget->setVisible(state.visible);
        if (auto* button = qobject_cast<QRadioButton*>(widget)) {
            button->setChecked(state.checked);
        } else if (auto* cell = qobject_cast<QLineEdit*>(widget)) {
            // An equal text is not written again, because setText() moves the cursor to the end
            // and clears the undo history. The blocker silences the cell during the write, so the
            // EN_CHANGE handler does not send the model its own text back.
            if (cell->text().toStdString() != state.text) {
                const QSignalBlocker quiet(cell);
                cell->setText(QString::fromStdString(state.text));
            }
        } else if (auto* label = qobject_cast<QLabel*>(widget); label && label->pixmap().isNull()) {
            if (label->frameShape() != QFrame::NoFrame)
                label->setText(QString::fromStdString(state.text));
        }
    }
}

// Each cell is read again so that the model has the text on screen even if a change was dropped
// before the setup was complete. Ok() comes after that and works on these texts. It gives no
// answer that is looked at here, so the window closes in either case.
void TFisDlgPlotDlg::CmOk()
{
    for (int i = 0; i < M::kEditCount; ++i)
        m_model.SetText(M::kFirstEdit + i, CellText(this, M::kFirstEdit + i));
    m_model.Ok();
    CloseWindow(IDOK);
}

// The scan function is optional: an empty std::function tests false, and calling it would throw
// std::bad_function_call. It receives the model's kinematics as they stand at the click, and this
// dialog as parent.
void TFisDlgPlotDlg::TkePlot()
{
    if (isSetUp() && m_tkeScan)
        m_tkeScan(this, m_model.Kinematics());
}

} // namespace zefo
