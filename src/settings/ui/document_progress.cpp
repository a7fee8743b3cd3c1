/*
 * Connects the reading of documents to a gauge window. The context made for the main window
 * carries a factory; a reader calls it to get a DocumentProgress, whose calls are passed on to the
 * gauge it owns.
 */
#include "settings/ui/document_progress.h"

#include "views/ui/TMyGauge.h"

namespace zefo {

namespace {

class GaugeProgress : public DocumentProgress {
public:
    GaugeProgress(QWidget* parent, const std::string& caption, int xOffset, int yOffset)
        : m_gauge(parent, caption, xOffset, yOffset)
    {
    }
    // Ending the progress object's life closes the window, so a read that is left early needs no
    // separate call.
    ~GaugeProgress() override { m_gauge.Close(); }
    void Start() override { m_gauge.Start(); }
    // The read handles no events: the gauge paints what it is told at once.
    void SetMessage(const std::string& text) override
    {
        m_gauge.SetMessage(text.c_str());
        m_gauge.repaint();
    }
    void SetPercent(int percent) override
    {
        m_gauge.SetPercent(percent);
        m_gauge.repaint();
    }

private:
    TMyGauge m_gauge;
};

} // namespace

std::unique_ptr<DocumentProgress> MakeDocumentGauge(QWidget* parent, const std::string& caption, int xOffset,
                                                    int yOffset)
{
    return std::make_unique<GaugeProgress>(parent, caption, xOffset, yOffset);
}

DocumentFileContext MainWindowDocumentContext(Session& session, QWidget* mainWindow,
                                              std::function<void()> refreshViews)
{
    DocumentFileContext context = DocumentFileContextOf(session);
    context.refreshViews = std::move(refreshViews);
    // The window pointer is copied into the factory, not owned: the main window must outlive each
    // use of the context.
    context.makeProgress = [mainWindow](const std::string& caption, int xOffset, int yOffset) {
        return MakeDocumentGauge(mainWindow, caption, xOffset, yOffset);
    };
    return context;
}

} // namespace zefo
