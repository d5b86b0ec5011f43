#pragma once
// The animation state of an object with option flag 0x20 (roa). What the
// frame runtime calls on it; the animations fill it in.
class CObject;

class CRAni {
public:
    void initWithHO(CObject* ho) { hoPtr = ho; }
    void initRAni() {}
    void kill(bool fast) {}

    CObject* hoPtr = nullptr;
    int raAnimOn = 0;
    int raAnimDir = 0;
    int raAnimFrame = 0;
};
