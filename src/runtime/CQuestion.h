#pragma once
// A question object: a text with answers. The object base is all the frame runtime needs of it.
#include "runtime/CObject.h"

class CQuestion : public CObject {};
