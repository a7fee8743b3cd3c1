#pragma once
// A fresh temporary folder with a program folder holding the build tree's installation data, removed
// again at the end: where the benchmarks of the program's windows start the program.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>

namespace zefo::bench {

struct ProgramFolder {
    std::filesystem::path root;
    std::filesystem::path program;
    ProgramFolder()
    {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "zefo-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
        program = root / "program";
        fs::create_directories(program);
        fs::copy(fs::path(ZEFO_BUILD_DIR) / "bin", program / "bin", fs::copy_options::recursive);
    }
    ~ProgramFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;
};

} // namespace zefo::bench
