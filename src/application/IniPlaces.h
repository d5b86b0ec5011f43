#pragma once
// The places of an application's INI files: written to its documents folder
// (getPathForWriting), read from its documents, caches, bundle and embedded
// files, in the first encoding that fits. The application must outlive them.
#include "services/CIni.h"

class CRunApp;

CIniPlaces iniPlacesOf(CRunApp* app);
