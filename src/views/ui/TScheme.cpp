#include "views/ui/TScheme.h"

#include "platform/ui/DialogRegistry.h"
#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "platform/ui/Artwork.h"
#include "platform/ui/QtCanvas.h"
#include "platform/user_hooks.h"
#include "platform/ui/window_commands.h"
#include "session/Session.h"
#include "views/SchemeFit.h"
#include "views/SchemeSink.h"
#include "views/main_window_rules.h"
#include "views/scheme_hit_test.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

namespace zefo {

TScheme::TScheme(QWidget* mainWindow, Session& session, DialogRegistry& dialogs)
    : Window(mainWindow), m_session(session), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TScheme"));
    setGeometry(400, 300, 232, 139);
    setMouseTracking(true);
    addCommandTable().on(kCmFit, this, &TScheme::Refit);
}

TScheme::~TScheme() = default;

BLOCK* TScheme::firstBlock() const
{
    const BeamLine* line = m_session.lineSetup.line.get();
    return line ? line->head() : nullptr;
}

void TScheme::SetupWindow() { setCursor(Artwork::cursor(kCursor)); }

void TScheme::Refit()
{
    SchemeFit(m_view, firstBlock(), SchemeSettings::From(m_session.options), width(), height());
    ++m_fits;
    update();
}

void TScheme::AfterBlockDialog()
{
    PostToMainWindow(kCmClearRates);
    Refit();
}

void TScheme::resizeEvent(QResizeEvent* event)
{
    Window::resizeEvent(event);
    const QSize size = event->size();
    if (size.width() <= 0 || size.height() <= 0)
        return;
    m_width = size.width();
    m_height = size.height();
    const int picture = m_session.options.scheme.bckgrnd == 0 ? kGreyBackground : kBlackBackground;
    m_background = Artwork::bitmap(picture, size).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    Refit();
}

void TScheme::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    if (!m_background.isNull())
        painter.drawPixmap(0, 0, m_background);
    QtCanvas canvas(painter);
    Paint(canvas);
}

void TScheme::Paint(Canvas& dc)
{
    SchemeSink sink(dc, m_view);
    PaintScheme(sink, firstBlock(), SchemeSettings::From(m_session.options));
}

void TScheme::EvMouseMove(Point point)
{
    // The pens of the shapes reach a little beyond the marked points.
    const int reach = static_cast<int>(0.1 * m_view.scale) + 3;
    for (const BLOCK* block : HighlightSchemeBlock(firstBlock(), point)) {
        const Rect& r = block->SchemeRect();
        update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top).adjusted(-reach, -reach, reach, reach));
    }
}

void TScheme::EvLButtonDown(Point point)
{
    BLOCK* block = SchemeClickedBlock(firstBlock(), point);
    if (!block)
        return;
    const int kind = block->GetKind();
    if (kind == blockkind::kTarget || kind == blockkind::kStripper) {
        // The main window opens the material dialogs of the permanent blocks; with the ISOL mechanism
        // there are none.
        if (IsIsolMechanism(m_session.options.option.Mechanism_Reaction))
            return;
        LineSetup& setup = m_session.lineSetup;
        setup.MaterialDialogConfirmedFlag = false;
        SendToMainWindow(kind == blockkind::kTarget ? kCmTargetDialog : kCmStripperDialog);
        if (setup.MaterialDialogConfirmedFlag)
            AfterBlockDialog();
        return;
    }
    const std::optional<SchemeBlockDialog> dialog = SchemeBlockDialogOf(kind);
    if (!dialog)
        return;
    if (m_dialogs.Open(dialog->resource, {this, m_session, dialog->mode, nullptr, block}) == IDOK)
        AfterBlockDialog();
}

void TScheme::EvRButtonDown(Point point)
{
    BLOCK* block = SchemeClickedBlock(firstBlock(), point);
    if (!block)
        return;
    if (m_dialogs.Open(kAcceptanceDialog, {this, m_session, 0, nullptr, block}) == IDOK) {
        PostToMainWindow(kCmSynchroniseState);
        update();
    }
}

void TScheme::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    EvMouseMove({p.x(), p.y()});
}

void TScheme::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        EvLButtonDown({p.x(), p.y()});
    else if (event->button() == Qt::RightButton)
        EvRButtonDown({p.x(), p.y()});
}

} // namespace zefo
