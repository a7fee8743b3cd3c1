#pragma once
// The one instance of a program-wide context that is in force on a thread. The session installs its
// contexts at start; a test installs the contexts it needs (or a whole session). Reading a context that nobody
// installed stops the program with a message: there is no hidden fallback state.
namespace zefo {

// Writes "No <what> is installed ..." to stderr and aborts.
[[noreturn]] void NoContextInstalled(const char* what);
// Writes that the <what> in force was read, asked for or installed on a worker thread of a parallel
// calculation, and aborts.
[[noreturn]] void ContextOnWorkerThread(const char* what);

namespace installed_detail {
// How many WorkerThreadScopes are open on this thread (one flag for every kind of context).
inline thread_local int t_workerScopes = 0;
} // namespace installed_detail

template <class Context>
class Installed {
public:
    static Context& get()
    {
        if (!s_current || installed_detail::t_workerScopes != 0) [[unlikely]]
            fail();
        return *s_current;
    }
    // Whether a context is installed; asking on a worker thread is a read of the context in force too.
    static bool present()
    {
        if (installed_detail::t_workerScopes != 0) [[unlikely]]
            ContextOnWorkerThread(Context::kContextName);
        return s_current != nullptr;
    }
    // Installs `context` (not owned; may be null) and returns the previous one.
    static Context* install(Context* context)
    {
        if (context && installed_detail::t_workerScopes != 0) [[unlikely]]
            ContextOnWorkerThread(Context::kContextName);
        Context* previous = s_current;
        s_current = context;
        return previous;
    }
private:
    [[noreturn]] static void fail()
    {
        if (installed_detail::t_workerScopes != 0)
            ContextOnWorkerThread(Context::kContextName);
        NoContextInstalled(Context::kContextName);
    }
    // Per thread: the GUI thread's contexts are the program's session; a worker thread of a parallel
    // calculation has none (WorkerThreadScope) and calculates with the contexts it is given as arguments.
    static inline thread_local Context* s_current = nullptr;
};

// Installs a context for a scope and puts the previous one back after.
template <class Context>
class ScopedInstall {
public:
    explicit ScopedInstall(Context& context) : m_previous(Installed<Context>::install(&context)) {}
    ~ScopedInstall() { Installed<Context>::install(m_previous); }
    ScopedInstall(const ScopedInstall&) = delete;
    ScopedInstall& operator=(const ScopedInstall&) = delete;
private:
    Context* m_previous;
};

// Marks the calling thread, for a scope, as a worker thread of a parallel calculation: the worker calculates
// with what it is given, so reading, asking for or installing any context in force there stops the program
// with a message naming the context (a hidden read that would make the worker depend on the thread it runs
// on fails at once, in every build). Scopes nest; the calling thread of a parallel run, which also calculates
// with a worker's set-up, opens one around that part too.
class WorkerThreadScope {
public:
    WorkerThreadScope() { ++installed_detail::t_workerScopes; }
    ~WorkerThreadScope() { --installed_detail::t_workerScopes; }
    WorkerThreadScope(const WorkerThreadScope&) = delete;
    WorkerThreadScope& operator=(const WorkerThreadScope&) = delete;
    // Whether the calling thread is inside a scope.
    static bool Active() { return installed_detail::t_workerScopes != 0; }
};

} // namespace zefo
