#pragma once
// The routes of extension codes to the extension objects: actions,
// triggered and polled conditions and expressions, numbered from 0.
#include "events/CRoutines.h"

ExtensionRoutes extensionHostRoutes();
