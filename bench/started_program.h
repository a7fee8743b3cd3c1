#pragma once
// The program started once for all benchmarks of a bench program (offscreen, the build tree's
// installation data in a temporary program folder, messages answered silently).
#include "app/TApp.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "session/program_start.h"
#include "program_folder.h"

#include <QCoreApplication>

#include <cstdlib>
#include <memory>

namespace zefo::bench {

struct StartedProgram {
    zefo::UserHooks silent;
    zefo::ScopedUserHooks hooks{silent};
    ProgramFolder folder;
    zefo::Session session;
    std::unique_ptr<zefo::TApp> app;
    StartedProgram()
    {
        const char* argv[] = {"zefo"};
        zefo::RecordCommandLine(session.options.paths, folder.program.string() + "/", 1, argv);
        app = std::make_unique<zefo::TApp>(session);
        app->userFolderPlaces = [this] { return UserFolderPlaces{(folder.root / "Documents").string(), {}, {}}; };
        if (!app->InitInstance())
            std::abort();
        QCoreApplication::processEvents();
    }
};

// The one started program of this bench program, made on first use.
inline StartedProgram& program()
{
    static StartedProgram started;
    return started;
}

} // namespace zefo::bench
