#pragma once
// An object info's chain of selected objects, built again for the running
// event: it starts empty and each object appended goes to its end.
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"

class SelectionChain {
public:
    SelectionChain(CObjInfo* oil, int eventCount) : oil(oil) {
        oil->oilEventCount = eventCount;
        oil->oilListSelected = -1;
        oil->oilNumOfSelected = 0;
    }
    void append(CObject* o) {
        o->hoNextSelected = -1;
        if (last != nullptr)
            last->hoNextSelected = o->hoNumber;
        else
            oil->oilListSelected = o->hoNumber;
        last = o;
        oil->oilNumOfSelected++;
    }

private:
    CObjInfo* oil;
    CObject* last = nullptr;
};
