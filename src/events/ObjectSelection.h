#pragma once
// The event program's object-selection service of one frame, in a form meant
// for extension code: select all, none, one or a list of objects of an
// object info, filter a selection through a callback, count it, and test
// whether an object belongs to an object info or to a qualifier's object
// infos. Object-info indexes outside the frame's table change nothing.
#include <cstdint>

class CRunApp;
class CRun;
class CObject;
class CEventProgram;

class ObjectSelection {
public:
    // Answers 1 to keep the object, 0 to drop it.
    using FilterFunction = int (*)(void* param, CObject* object);

    explicit ObjectSelection(CRunApp* app, CRun* run = nullptr) : app(app), run(run) {}
    // n: an index in the run header's object-info table, or with bit 0x8000
    // a qualifier. False for an index outside the table.
    bool objectIsOfType(const CObject* object, int n) const;

    // Make the object info current with: all of its objects in object order,
    // whatever the conditions say; none; the one object (in its own object
    // info); the given objects in array order (a count of 0 or less does
    // nothing).
    void selectAll(int oil);
    void selectNone(int oil);
    void selectOneObject(CObject* object);
    void selectObjects(int oil, CObject* const* objects, int count);
    // Keeps the selected objects for which filter answers the opposite of
    // negate; a stale object info is first selected whole. The answer says
    // whether any object stayed; filterObjects answers it exclusive-or
    // negate.
    bool filterObjects(void* param, int16_t oiList, bool negate, FilterFunction filter);
    bool filterQualifierObjects(void* param, int qualifier, bool negate, FilterFunction filter);
    bool filterNonQualifierObjects(void* param, int oil, bool negate, FilterFunction filter);
    // The objects selected in the object info, or in a qualifier's.
    int getNumberOfSelected(int16_t oiList) const;

    CRunApp* app;
    CRun* run;

private:
    CEventProgram* eventProgram() const;
};
