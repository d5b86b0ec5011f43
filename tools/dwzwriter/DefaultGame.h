#pragma once
// The default game that the build puts beside the player.
#include "dwzwriter/DwzWriter.h"

namespace dwzw {
Application defaultGame();
}
