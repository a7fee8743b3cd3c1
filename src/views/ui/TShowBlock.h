#pragma once
// A block panel: a strip of the set-up panel that shows one block of the beam line, with a button of the
// block's picture and name, its main setting (label, value, unit; three rows for some kinds) and bars of
// its horizontal and vertical slits. The button opens the block's settings dialog, the slit bars (and the
// right mouse button anywhere) the acceptance dialog; a Faraday cup has a box that switches it on and off.
// Blocks behind an enabled Faraday cup are grey and do nothing: the beam never reaches them.
//
// The panel keeps its block through a BlockRef: once the line has changed (a block deleted by an editor,
// a temporary cup of a plot) it draws nothing, does nothing and asks the main window to rebuild the
// panels (26277).
#include "platform/Canvas.h"
#include "platform/ui/Window.h"
#include "views/block_panel_text.h"

#include <QRect>

class QCheckBox;

namespace zefo {

class BLOCK;
class DialogRegistry;
class Session;
class TMyGlyphButton;
struct ProgramFonts;

// The metrics of a shared font as the panels draw it.
TextMetrics MeasureFont(const Font& font);
BlockPanelFontHeights MeasureBlockPanelFonts(const ProgramFonts& fonts);

class TShowBlock : public Window {
    Q_OBJECT
public:
    static constexpr int kCmBlockButton = 13203;
    static constexpr int kCmEnableCup = 13204;
    static constexpr int kCmUpdateBlock = 26209;
    static constexpr int kCmReleaseButtons = 13299;
    static constexpr int kAcceptanceDialog = 6096;
    static constexpr int kSlitCursor = 13202;
    static constexpr int kButtonWidth = 97, kButtonHeight = 23;

    // parent: the set-up panel or the container; session, fonts and dialogs are not owned and outlive the
    // panel. afterFaradayCup: an enabled cup stands before the block.
    TShowBlock(QWidget* parent, Session& session, const ProgramFonts& fonts, DialogRegistry& dialogs,
               BLOCK* block, bool afterFaradayCup);
    ~TShowBlock() override;

    // The block while the line has not changed since the panel was made; else null.
    BLOCK* block() const { return m_block.get(); }
    bool afterFaradayCup() const { return m_afterCup; }
    bool ready() const { return m_ready; }
    int preferredHeight() const { return m_height; }
    const BlockPanelTexts& texts() const { return m_texts; }
    TMyGlyphButton* button() const { return m_button; }
    QCheckBox* enableBox() const { return m_enable; }
    // The slit bars' rectangle, empty without bars.
    QRect slitArea() const { return m_slitArea; }

    // Command 26209: the texts again (readiness cleared meanwhile).
    void UpdateBlock();
    // The block still has a place in the line: it exists, is enabled and has an enabled neighbour.
    bool IsStillInLine() const;
    // Drops the button's highlighted look.
    void ReleaseButton();
    // Rebuilds the texts; notify: the block was changed by its dialog (rates cleared, line recalculated).
    void UpdateTexts(bool notify);
    // Command 13203: the block's dialog (the target's and the stripper's through the main window).
    void OpenBlockDialog();
    // The acceptance and slits dialog of the block.
    void OpenAcceptanceDialog();
    void CmEnableFaradayCup();

protected:
    void SetupWindow() override;
    void Paint(Canvas& dc) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Color background() const;
    void updateHeight();
    void applyGlyphs(int glyph);
    bool askForRebuildWhenStale();

    Session& m_session;
    const ProgramFonts& m_fonts;
    DialogRegistry& m_dialogs;
    BlockRef m_block;
    bool m_afterCup;
    bool m_ready = false;
    bool m_rebuildAsked = false;
    QCheckBox* m_enable = nullptr;
    TMyGlyphButton* m_button = nullptr;
    BlockPanelTexts m_texts;
    BlockPanelFontHeights m_fontHeights;
    int m_height = 26;
    int m_glyph = -1;
    QRect m_slitArea;
    Color m_normalBackground;
    bool m_isOptic = false;
    bool m_isMatter = false;
};

} // namespace zefo
