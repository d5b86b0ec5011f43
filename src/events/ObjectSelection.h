#pragma once
// The event program's object-selection service of one frame. What the
// objects ask of it: whether an object belongs to an object info or to a
// qualifier's object infos.
#include <cstdint>

class CRunApp;
class CObject;

class ObjectSelection {
public:
    explicit ObjectSelection(CRunApp* app) : app(app) {}
    // n: an index in the run header's object-info table, or with bit 0x8000
    // a qualifier. False for an index outside the table.
    bool objectIsOfType(const CObject* object, int n) const;

    CRunApp* app;
};
