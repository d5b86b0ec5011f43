#include "extensions/CExtension.h"

bool CExtension::initWithType(int type, CRun*) {
    // No built-in extension is wired in yet: every extension type lacks its
    // run object.
    (void)type;
    ext = nullptr;
    return false;
}
