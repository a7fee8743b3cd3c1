#pragma once
// The windows' side of reading documents: the progress window of a long read and the document context
// of the main window.
#include "settings/document_context.h"

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace zefo {

class Session;

// A TMyGauge over parent (not owned), placed at the screen's centre moved by the offsets; shown by Start,
// closed when deleted.
std::unique_ptr<DocumentProgress> MakeDocumentGauge(QWidget* parent, const std::string& caption, int xOffset,
                                                    int yOffset);

// The session's document context with the main window's progress windows and its refresh of views and
// menus (TMainWindow::RefreshViews).
DocumentFileContext MainWindowDocumentContext(Session& session, QWidget* mainWindow,
                                              std::function<void()> refreshViews);

} // namespace zefo
