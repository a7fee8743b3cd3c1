#pragma once
// The command table of one class of window: which handler answers a command id or a control's
// notification, and which enabler sets up the menu item or button of a command. A window holds one table
// per class level (see CommandTarget); within a table the first matching entry wins.
//
//     CommandTable& t = addCommandTable();              // in the constructor of each class level
//     t.on(18869, this, &TMainWindow::CmOneNucleus);    // menu command, accelerator or button click
//     t.onRange(36301, 36800, this, &TMainWindow::CmPlotAfterBlock);   // the handler gets the id
//     t.onNotify(7150, EN_CHANGE, this, &TPlotCSnewDlg::LowerLimitChanged);
//     t.enabler(18869, this, &TMainWindow::CeOneNucleus);               // void CeOneNucleus(CommandEnabler&)
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace zefo {

// Notification codes that travel with a control's id, with the numbers of the old windowing system.
// A menu command, an accelerator and a button click all carry 0.
constexpr int BN_CLICKED = 0;
constexpr int CBN_SELCHANGE = 1;
constexpr int CBN_EDITCHANGE = 5;
constexpr int LBN_SELCHANGE = 1;
constexpr int LBN_DBLCLK = 2;
constexpr int EN_KILLFOCUS = 0x200;
constexpr int EN_CHANGE = 0x300;

// What an enabler decides for one command: enabled or not, checked, and optionally a new text and tooltip.
class CommandEnabler {
public:
    explicit CommandEnabler(int id) : m_id(id) {}
    int id() const { return m_id; }
    void enable(bool on = true) { m_enabled = on; }
    void setCheck(bool on) { m_checked = on; }
    void setText(std::string text) { m_text = std::move(text); }
    // The tooltip of the menu item or button (why it is greyed out, what it needs); empty: none.
    void setToolTip(std::string tip) { m_toolTip = std::move(tip); }
    bool enabled() const { return m_enabled; }
    const std::optional<bool>& checked() const { return m_checked; }
    const std::optional<std::string>& text() const { return m_text; }
    const std::optional<std::string>& toolTip() const { return m_toolTip; }
private:
    int m_id;
    bool m_enabled = true;
    std::optional<bool> m_checked;
    std::optional<std::string> m_text;
    std::optional<std::string> m_toolTip;
};

class CommandTable {
public:
    using Handler = std::function<void(int id)>;
    using Enabler = std::function<void(CommandEnabler&)>;

    struct Entry {
        int first = 0, last = 0;   // the ids answered, inclusive
        int notify = BN_CLICKED;
        Handler handler;
    };
    struct EnablerEntry {
        int first = 0, last = 0;
        Enabler enabler;
    };

    CommandTable& on(int id, std::function<void()> handler);
    CommandTable& onRange(int first, int last, Handler handler);
    CommandTable& onNotify(int id, int notify, std::function<void()> handler);
    CommandTable& enabler(int id, Enabler enabler);
    CommandTable& enablerRange(int first, int last, Enabler enabler);

    // Member-function forms; a virtual member reaches the most derived override.
    template <class T, class U>
    CommandTable& on(int id, T* object, void (U::*handler)())
    {
        static_assert(std::is_base_of_v<U, T>);
        return on(id, [object, handler] { (object->*handler)(); });
    }
    template <class T, class U>
    CommandTable& onRange(int first, int last, T* object, void (U::*handler)(int))
    {
        static_assert(std::is_base_of_v<U, T>);
        return onRange(first, last, [object, handler](int id) { (object->*handler)(id); });
    }
    template <class T, class U>
    CommandTable& onNotify(int id, int notify, T* object, void (U::*handler)())
    {
        static_assert(std::is_base_of_v<U, T>);
        return onNotify(id, notify, [object, handler] { (object->*handler)(); });
    }
    template <class T, class U>
    CommandTable& enabler(int id, T* object, void (U::*handler)(CommandEnabler&))
    {
        static_assert(std::is_base_of_v<U, T>);
        return enabler(id, [object, handler](CommandEnabler& ce) { (object->*handler)(ce); });
    }

    // The first entry that answers id with this notification code, or null.
    const Entry* find(int id, int notify = BN_CLICKED) const;
    const EnablerEntry* findEnabler(int id) const;

private:
    std::vector<Entry> m_entries;
    std::vector<EnablerEntry> m_enablers;
};

} // namespace zefo
