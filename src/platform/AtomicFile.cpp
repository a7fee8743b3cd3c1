#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zefo {

AtomicFile::AtomicFile(std::filesystem::path target) : m_target(std::move(target)) {}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::fail(const std::string& what)
{
    if (!m_failed) {
        m_reason = std::strerror(errno);
        m_error = what + " \"" + m_target.string() + "\": " + m_reason;
    }
    m_failed = true;
}

bool AtomicFile::open()
{
    discard();
    m_failed = false;
    m_error.clear();
    m_reason.clear();
    const std::filesystem::path folder = m_target.has_parent_path() ? m_target.parent_path() : ".";
    std::string name(1, '.');
    name += m_target.filename().string();
    name += ".XXXXXX";
    std::string pattern = (folder / name).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        fail("Cannot create a file next to");
        return false;
    }
    // Keep the permissions of the file being replaced; a new file gets the usual 0666 less the umask.
    struct stat old {};
    mode_t mode = 0;
    if (::stat(m_target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    m_temporary = pattern;
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        ::close(fd);
        fail("Cannot write");
        discard();
        return false;
    }
    return true;
}

bool AtomicFile::write(std::string_view text)
{
    if (!m_file) {
        m_failed = true;
        if (m_error.empty())
            m_error = "File \"" + m_target.string() + "\" is not open for writing";
        return false;
    }
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), m_file) != text.size())
        fail("Cannot write");
    return !m_failed;
}

bool AtomicFile::commit()
{
    if (!m_file) {
        if (m_error.empty())
            m_error = "File \"" + m_target.string() + "\" is not open for writing";
        return false;
    }
    if (std::ferror(m_file))
        fail("Cannot write");
    if (std::fflush(m_file) != 0)
        fail("Cannot write");
    if (!m_failed && ::fsync(::fileno(m_file)) != 0)
        fail("Cannot write");
    if (std::fclose(m_file) != 0)
        fail("Cannot write");
    m_file = nullptr;
    if (!m_failed && std::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        fail("Cannot replace");
    if (m_failed) {
        discard();
        return false;
    }
    m_temporary.clear();
    return true;
}

void AtomicFile::discard()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view text, std::string* error)
{
    AtomicFile file(target);
    const bool ok = file.open() && file.write(text) && file.commit();
    if (!ok && error)
        *error = file.error();
    return ok;
}

} // namespace zefo
