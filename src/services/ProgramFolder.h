#pragma once
// The folder of the running program: the bundle's second place after the
// data file's folder, where the build puts assets/ and the default game.
#include <string>

// "." when the program's path cannot be read.
std::string programFolder();
