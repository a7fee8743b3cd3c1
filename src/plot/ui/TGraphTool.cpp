#include "plot/ui/TGraphTool.h"

#include "platform/ui/Artwork.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/controls.h"
#include "plot/graph_tool_buttons.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zefo {

TGraphTool::TGraphTool(QWidget* owner, int kind, bool fragmentSelected)
    : QWidget(owner), m_owner(owner), m_kind(kind)
{
    setObjectName(QStringLiteral("TGraphTool"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    for (const GraphToolButton& entry : GraphToolButtons(kind, fragmentSelected)) {
        auto* button = new QToolButton(this);
        SetControlId(button, entry.command);
        button->setIcon(QIcon(Artwork::bitmap(entry.picture, QSize(kButtonSize, kButtonSize))));
        button->setIconSize(QSize(kButtonSize - 4, kButtonSize - 4));
        button->setFixedSize(kButtonSize, kButtonSize);
        button->setAutoRaise(false);
        button->setEnabled(entry.enabled);
        if (!entry.hint.empty()) {
            const QString hint = QString::fromUtf8(entry.hint.data(), static_cast<qsizetype>(entry.hint.size()));
            button->setToolTip(hint);
            button->setStatusTip(hint);
        }
        const int command = entry.command;
        connect(button, &QToolButton::clicked, this, [this, command] { ForwardCommand(command); });
        column->addWidget(button);
        m_buttons.emplace_back(command, button);
    }
    if (kind == 28) {
        // The second identification button is the last of the column.
        if (!m_buttons.empty() && m_buttons.back().first == 12036)
            m_identButton = m_buttons.back().second;
    } else {
        m_identButton = ButtonOf(12036);
    }
    adjustSize();
    move(0, 0);
}

void TGraphTool::ForwardCommand(int id)
{
    if (!m_owner)
        return;
    m_owner->activateWindow();
    SendCommand(m_owner, id);
}

void TGraphTool::RemoveIdentButton()
{
    if (!m_identButton)
        return;
    const auto it = std::find_if(m_buttons.begin(), m_buttons.end(),
                                 [this](const auto& entry) { return entry.second == m_identButton; });
    if (it != m_buttons.end())
        m_buttons.erase(it);
    delete m_identButton;
    m_identButton = nullptr;
    adjustSize();
}

QToolButton* TGraphTool::ButtonOf(int command) const
{
    if (command == 12036 && m_kind == 28 && m_identButton)
        return m_identButton;
    for (const auto& [id, button] : m_buttons)
        if (id == command)
            return button;
    return nullptr;
}

void TGraphTool::EnableButton(int command, bool enable)
{
    if (QToolButton* button = ButtonOf(command))
        button->setEnabled(enable);
}

std::vector<int> TGraphTool::ButtonCommands() const
{
    std::vector<int> ids;
    for (const auto& entry : m_buttons)
        ids.push_back(entry.first);
    return ids;
}

} // namespace zefo
