#pragma once
// Writes a user's file so that a failed save never destroys the old one: the text goes to a temporary file
// in the same folder, which replaces the target by a rename only when every write succeeded.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace zefo {

class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path target);
    ~AtomicFile();   // discards the temporary file unless commit() succeeded
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file; false (with error()) when the folder is not writable.
    [[nodiscard]] bool open();
    // The stream to write to (fprintf, fputs); null before open() or after commit()/discard().
    std::FILE* handle() const { return m_file; }
    bool write(std::string_view text);   // false after any failed write
    // Flushes, closes and renames over the target. False (the target untouched) when anything failed.
    [[nodiscard]] bool commit();
    void discard();

    const std::filesystem::path& target() const { return m_target; }
    const std::string& error() const { return m_error; }
    // The system's reason for the first failure ("Is a directory"), without the file name.
    const std::string& reason() const { return m_reason; }

private:
    void fail(const std::string& what);

    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    std::FILE* m_file = nullptr;
    bool m_failed = false;
    std::string m_error;
    std::string m_reason;
};

// The whole text in one call; false and a message naming the file when the write failed.
[[nodiscard]] bool WriteFileAtomically(const std::filesystem::path& target, std::string_view text,
                                       std::string* error = nullptr);

} // namespace zefo
