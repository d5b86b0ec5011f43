/*
 * Follows Linux's /proc/self/exe link to the executable and drops the file name.
 */
#include "services/ProgramFolder.h"

#include <filesystem>

std::string programFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec || exe.parent_path().empty() ? std::string(".") : exe.parent_path().string();
}
