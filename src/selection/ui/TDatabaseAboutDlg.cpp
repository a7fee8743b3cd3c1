/*
 * Fills a two-column grid from a constant table, the decay mode in bold on the left and its model
 * text on the right, with an OK button below. Nothing is computed or stored, so a new entry in the
 * table is enough to add a row.
 */
#include "selection/ui/TDatabaseAboutDlg.h"

#include "platform/user_hooks.h"
#include "views/ui/TMyButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zefo {

namespace {

// The decay modes and the models behind their calculated half-lives.
constexpr std::pair<const char*, const char*> kModels[] = {
    {"beta+ : ", "beta-decay half-lives of Divovi, Nix and Kratz,\n"
                 "Atomic Data and Nuclear Data Tables 66 (1997)"},
    {"beta- : ", "beta-decay half-lives of Divovi, Pfeiffer and Kratz,\nPhys. Rev. C 67 (2003)"},
    {"aplha : ", "see the \"Alpha decay\" dialog of the \"Utlities\" menu: model 0 is the table of\n"
                 "Divovi, Nix, Zevoz and Didaridod, Atomic Data and Nuclear Data Tables 59 (1995);\n"
                 "models 1, 2 and 3 are equations"},
    {"proton: ", "the program tunnel.f (single-particle widths for charged-particle decay);\n"
                 "see the \"Proton Radioactivity\" dialog of the \"Utlities\" menu"},
};

} // namespace

TDatabaseAboutDlg::TDatabaseAboutDlg(QWidget* parent, int resourceId) : Dialog(parent, resourceId)
{
    setObjectName(QStringLiteral("TDatabaseAboutDlg"));
    setWindowTitle(QStringLiteral("About Half-life Calculations"));
    auto* layout = new QVBoxLayout(this);
    auto* models = new QGridLayout;
    int row = 0;
    // The row counter gives both the grid row and the object name, so the four entries become
    // model0 to model3. Inserting an entry in the middle renames the labels after it.
    for (const auto& [mode, model] : kModels) {
        auto* name = new QLabel(QString::fromLatin1(mode), this);
        // The model texts can run over several lines; top alignment keeps the mode level with the
        // first of them.
        name->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // The label's font is copied, changed and set again, because font() gives only read
        // access.
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        models->addWidget(name, row, 0);
        auto* text = new QLabel(QString::fromLatin1(model), this);
        text->setObjectName(QStringLiteral("model%1").arg(row));
        models->addWidget(text, row, 1);
        ++row;
    }
    layout->addLayout(models);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new TMyGlyphButton(this, IDOK, "OK", 0, 0, 70, 25, true);
    ok->setFixedSize(70, 25);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
}

} // namespace zefo
