#pragma once
// Saving a whole file so that no reader, and no crash, ever sees it half
// written: the bytes go to a new file beside the target, which is synced to
// disk and renamed over the target, then the folder is synced so that the
// rename itself lasts. A symbolic link at the path is replaced by the file,
// never followed. A file that is replaced keeps its permission bits (not
// set-id or sticky ones), which the new file has before its first byte; a
// new one gets those of an ordinary create (0666 less the umask).
#include <cstddef>
#include <functional>
#include <string>

// Answers an error text naming the path, empty on success. On failure the
// target is as it was and nothing is left beside it.
std::string writeFileAtomically(const std::string& path, const void* data, size_t size);
// The same, saving what fill writes into the new file's descriptor; fill
// answers 0, or an errno value that fails the save.
std::string writeFileAtomically(const std::string& path, const std::function<int(int fd)>& fill);
