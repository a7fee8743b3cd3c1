#pragma once
// The beam-line scheme ([Scheme] "Work"): the blocks of the line drawn in their colours of the scheme
// options. Command 26210 fits it to its window again. Until the block shapes are drawn it shows one box a
// block in the block's colour.
#include "platform/ui/Window.h"

namespace zefo {

class Session;

class TScheme : public Window {
    Q_OBJECT
public:
    static constexpr int kCmFit = 26210;

    // session: not owned; outlives the scheme.
    TScheme(QWidget* mainWindow, const Session& session);
    ~TScheme() override;

    int fitCount() const { return m_fits; }

protected:
    void Paint(Canvas& dc) override;

private:
    void fit();

    const Session& m_session;
    int m_fits = 0;
};

} // namespace zefo
