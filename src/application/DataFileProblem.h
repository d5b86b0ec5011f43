#pragma once
// Why a data file cannot be played, in words for the person who named it:
// missing, a folder, unreadable, not a data file, another version, or
// damaged. Meant for after load() refused the file; it reads at most the
// file's 16-byte header.
#include <string>

std::string dataFileProblem(const std::string& path);
