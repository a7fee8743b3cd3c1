#include "analysis/ui/TOpticFitSettingsDlg.h"

#include "options/Options.h"
#include "options/option_groups.h"
#include "options/options_in_force.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "views/ui/TListWin.h"
#include "views/web_addresses.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

namespace zefo {

namespace {

constexpr const char* kOptionFilter = "0-9.+eE -";

struct OptionRow {
    const char* name;
    const char* meaning;
    const char* shownDefault;
};
constexpr OptionRow kOptionRows[] = {
    {"tau", "mu/max[J^T J]_ii", "1e-03"},
    {"epsilon 1", "|| J^T e ||_inf", "1e-15"},
    {"epsilon 2", "|| Dp ||_2", "1e-15"},
    {"epsilon 3", "|| e ||_2", "1e-20"},
    {"delta", "approximation step *", "1e-06"},
};

QPushButton* settingsButton(QWidget* parent, int id, const char* text)
{
    auto* b = withId(new QPushButton(QString::fromUtf8(text), parent), id);
    b->setAutoDefault(false);
    return b;
}

QSize screenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1280, 1024);
}

} // namespace

TOpticFitSettingsDlg::TOpticFitSettingsDlg(QWidget* parent, Options& options, std::string resultsFolder,
                                           std::string webPage, int resourceId)
    : Dialog(parent, resourceId), m_options(options), m_resultsFolder(std::move(resultsFolder)),
      m_webPage(std::move(webPage)), m_kept(LevmarOptionValuesOf(options.values))
{
    setObjectName(QStringLiteral("TOpticFitSettingsDlg"));
    setWindowTitle(QStringLiteral("Levmar minimization settings"));
    buildControls();
    addCommandTable()
        .on(kRunSamples, this, &TOpticFitSettingsDlg::runSamples)
        .on(kWebPage, [this] { OpenWebPage(m_webPage, "", "the levmar library"); });
}

TOpticFitSettingsDlg::~TOpticFitSettingsDlg() = default;

void TOpticFitSettingsDlg::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Maximum number of iterations ="), this), 0, 0, 1, 2);
    grid->addWidget(withId(new QLineEdit(this), kIterations), 0, 2);
    grid->addWidget(withId(new QCheckBox(QStringLiteral("Use  Lower && Upper bounds "), this), kBounds), 1, 0, 1, 3);
    int row = 2;
    for (int i = 0; i < 5; ++i, ++row) {
        grid->addWidget(new QLabel(QString::fromUtf8(kOptionRows[i].name), this), row, 0);
        grid->addWidget(new QLabel(QString::fromUtf8(kOptionRows[i].meaning), this), row, 1);
        auto* cell = withId(new QLineEdit(this), kFirstOption + i);
        cell->setPlaceholderText(QString::fromUtf8(kOptionRows[i].shownDefault));
        grid->addWidget(cell, row, 2);
    }
    auto* note = new QLabel(
        QStringLiteral("*  delta -- difference approximation step, used only in the Bounds mode\nIf  delta<0, the "
                       "Jacobian is approximated with central differences which are more accurate (but slower!) "
                       "compared to the forward differences employed by default."),
        this);
    note->setWordWrap(true);
    grid->addWidget(note, row++, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Choose example =\n(0-15)  "), this), row, 0);
    grid->addWidget(withId(new QLineEdit(this), kExample), row, 1);
    grid->addWidget(settingsButton(this, kRunSamples, "Run minimzation"), row++, 2);
    outer->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(settingsButton(this, kWebPage, "levmar link"));
    buttons->addWidget(withId(new QCheckBox(QStringLiteral("Make default"), this), kMakeDefault));
    buttons->addStretch(1);
    QPushButton* ok = settingsButton(this, IDOK, "Ok");
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(settingsButton(this, IDCANCEL, "Cancel"));
    outer->addLayout(buttons);
}

void TOpticFitSettingsDlg::SetupWindow()
{
    m_kept = LevmarOptionValuesOf(m_options.values);
    const ProgramOptionValues& v = m_options.values;
    SetChecked(this, kMakeDefault, false);
    SetChecked(this, kBounds, v.Levmar_Bounds != 0);
    SetCellText(this, kIterations, std::to_string(v.Levmar_Niter));
    SetCellText(this, kExample, std::to_string(v.Levmar_Example));
    for (int i = 0; i < 5; ++i) {
        setNumericCell(kFirstOption + i, kOptionFilter, false);
        char text[32];
        std::snprintf(text, sizeof text, "%.2e", v.Levmar_opt[i]);
        SetCellText(this, kFirstOption + i, text);
    }
}

void TOpticFitSettingsDlg::readControls()
{
    ProgramOptionValues& v = m_options.values;
    v.Levmar_Bounds = IsChecked(this, kBounds) ? 1 : 0;
    v.Levmar_Niter = LevmarIterationLimitFromCell(static_cast<int>(CellValue(this, kIterations)));
    v.Levmar_Example = LevmarExampleFromCell(static_cast<int>(CellValue(this, kExample)));
    for (int i = 0; i < 5; ++i)
        v.Levmar_opt[i] = std::atof(CellText(this, kFirstOption + i).c_str());   // no number: 0
}

void TOpticFitSettingsDlg::CmOk()
{
    readControls();
    if (IsChecked(this, kMakeDefault))
        MarkConfigGroupChanged(m_options, 0);
    CloseWindow(IDOK);
}

void TOpticFitSettingsDlg::CmCancel()
{
    PutLevmarOptionValues(m_kept, m_options.values);
    CloseWindow(IDCANCEL);
}

void TOpticFitSettingsDlg::runSamples()
{
    readControls();   // the values take effect at once, without OK
    m_sampleWindows.clear();
    const QSize screen = screenSize();
    for (const LevmarBenchRun& run : RunLevmarSamples(m_options.values, m_resultsFolder)) {
        if (!run.saved)
            return;   // a log that cannot be written ends the runs silently
        // Top-level windows that outlive the dialog; each is deleted when the user closes it.
        auto* window = new TListWin(nullptr, run.file.string().c_str(), 1, m_resultsFolder);
        window->Create();
        const ScreenRect r = LevmarSampleLogRect(run.jacobian, run.box, screen.width(), screen.height());
        window->setGeometry(r.x, r.y, r.width, r.height);
        m_sampleWindows.emplace_back(window);
    }
}

std::vector<TListWin*> TOpticFitSettingsDlg::SampleWindows() const
{
    std::vector<TListWin*> open;
    for (const QPointer<TListWin>& window : m_sampleWindows)
        if (window)
            open.push_back(window);
    return open;
}

} // namespace zefo
