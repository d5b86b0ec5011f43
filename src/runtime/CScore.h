#pragma once
// A player's score. The object base is all the frame runtime needs of it.
#include "runtime/CObject.h"

class CScore : public CObject {};
