#pragma once
// A text object. The object base is all the frame runtime needs of it.
#include "runtime/CObject.h"

class CText : public CObject {};
