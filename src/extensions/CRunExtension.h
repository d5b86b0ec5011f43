#pragma once
// The run object of an extension object: what one built-in extension does.
// Each extension object of a frame has a run object of its own.
class CRunExtension {
public:
    virtual ~CRunExtension() = default;
    // The number of conditions of the extension's own.
    virtual int getNumberOfConditions() { return 0; }
};
