#pragma once
// A system event queued on the application and performed after the next
// frame loop (an emulated click, for instance).
class CRun;

class CSysEvent {
public:
    virtual ~CSysEvent() = default;
    virtual void execute(CRun* rhPtr) = 0;
};
