#pragma once
// The sub-application object: another application played inside a frame.
// The object base is all the frame runtime needs of it.
#include "runtime/CObject.h"

class CPXE : public CObject {};
