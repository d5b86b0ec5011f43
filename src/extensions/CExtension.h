#pragma once
// The object of an extension kind (types 32 and above). Its run object comes
// from the application's extension loader; without one (types below 32,
// unknown extensions) the object cannot be created.
#include "runtime/CObject.h"

class CRun;

class CExtension : public CObject {
public:
    // False when no run object can be made for the type.
    bool initWithType(int type, CRun* run);

    // The extension's run object; null when none could be made.
    void* ext = nullptr;
};
