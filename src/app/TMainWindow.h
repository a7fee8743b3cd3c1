#pragma once
// The main window: the client of the program's frame, owner of the views and of the document. Until its
// views exist it shows the program's name and version and the two folders the program works in.
#include "platform/ui/Window.h"

#include <string>

namespace zefo {

struct s_paths;

class TMainWindow : public Window {
    Q_OBJECT
public:
    // paths: the program's path record (not owned); it outlives the window.
    explicit TMainWindow(const s_paths& paths, QWidget* parent = nullptr);
    ~TMainWindow() override;

    // Asked before the document is left (closing the program, opening another): IDYES, IDNO or IDCANCEL,
    // and Cancel keeps the document. No document can be changed yet: No, without asking.
    virtual int AskSaveChanges();
    // Opens a document chosen from the recent-files list. There are no documents yet: nothing happens.
    virtual void OpenRecentDocument(const std::string& fileName);

protected:
    void Paint(Canvas& dc) override;

private:
    const s_paths& m_paths;
};

} // namespace zefo
