#pragma once
// A system event queued on the application and performed after the next
// frame loop (an emulated click, for instance).
class CRun;

class CSysEvent {
public:
    virtual ~CSysEvent() = default;
    virtual void execute(CRun* rhPtr) = 0;
};

// An emulated click: raises the click conditions of the frame's event
// program with the click count (2 a double click).
class CSysEventClick : public CSysEvent {
public:
    explicit CSysEventClick(int clicks) : clicks(clicks) {}
    // Nothing without a frame runtime or an event program.
    void execute(CRun* rhPtr) override;

    int clicks;
};
