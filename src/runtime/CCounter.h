#pragma once
// A counter. The object base is all the frame runtime needs of it.
#include "runtime/CObject.h"

class CCounter : public CObject {};
