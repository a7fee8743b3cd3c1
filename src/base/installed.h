#pragma once
// The one instance of a program-wide context that is in force on a thread. The session installs its
// contexts at start; a test installs the contexts it needs (or a whole session). Reading a context that nobody
// installed stops the program with a message: there is no hidden fallback state.
namespace zefo {

// Writes "No <what> is installed ..." to stderr and aborts.
[[noreturn]] void NoContextInstalled(const char* what);

template <class Context>
class Installed {
public:
    static Context& get()
    {
        if (!s_current)
            NoContextInstalled(Context::kContextName);
        return *s_current;
    }
    static bool present() { return s_current != nullptr; }
    // Installs `context` (not owned; may be null) and returns the previous one.
    static Context* install(Context* context)
    {
        Context* previous = s_current;
        s_current = context;
        return previous;
    }
private:
    // Per thread: the GUI thread's contexts are the program's session; a worker thread of a parallel
    // calculation installs its own, so that a named signature's one-line wrapper reads the worker's state.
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

} // namespace zefo
