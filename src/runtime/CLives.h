#pragma once
// A player's lives. The object base is all the frame runtime needs of it.
#include "runtime/CObject.h"

class CLives : public CObject {};
