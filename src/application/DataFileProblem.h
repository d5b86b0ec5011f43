#pragma once
// Why a data file cannot be played, in words for the person who named it.
#include <string>

class CRunApp;

// Why the file at path cannot be opened for reading: missing, a folder or
// unreadable; empty when it can be.
std::string fileOpenProblem(const std::string& path);

// Loads the application with the loader's log lines held back. When the file
// is refused, the answer is the one line that says why (load()'s
// loadProblem) and the held lines are dropped, so that one problem makes one
// message; when it loads, the held lines are logged as usual and the answer
// is empty.
std::string loadDataFile(CRunApp& app);
