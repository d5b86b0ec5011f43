#pragma once
// The path: straight steps, each with its own speed, direction, length and
// pause, travelled on a time budget per loop so that the time left at a
// node goes to the next step. At the end it stops, loops, reverses or jumps
// back to its start; events may stop, start, reverse it and send it to a
// named node.
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/movements/CMove.h"

class CMoveDefPath;

class CMovePath : public CMove {
public:
    void initMovement(CObject* ho, const CMoveDef* def) override;
    void kill() override;
    void move() override;
    // One sub-move of distance (16.16); answers rmMoveFlag.
    bool mtMove(int64_t step);
    void mtGoAvant(int step);
    void mtGoArriere(int step);
    void mtBranche();
    void mtMessages();
    bool mtTheEnd();
    void mtReposAtEnd();
    // Names are compared without case; an unknown name does nothing.
    void mtBranchNode(const std::u16string& name);
    void freeMTNode();
    void mtGotoNode(const std::u16string& name);
    void stop() override;
    void start() override;
    void reverse() override;
    void setXPosition(int x) override;
    void setYPosition(int y) override;
    void setSpeed(int speed) override;
    void setMaxSpeed(int speed) override;

    int MT_Speed = 0;
    int MT_Sinus = 0;
    int MT_Cosinus = 0;
    int MT_Longueur = 0;
    int MT_XOrigin = 0;
    int MT_YOrigin = 0;
    int MT_XDest = 0;
    int MT_YDest = 0;
    int MT_MoveNumber = 0;
    bool MT_Direction = false;
    const CMoveDefPath* MT_Movement = nullptr;
    int MT_Calculs = 0;
    int MT_XStart = 0;
    int MT_YStart = 0;
    int MT_Pause = 0;
    std::optional<std::u16string> MT_GotoNode;
    bool MT_FlagBranch = false;

    // The loop's time budget in 1/256 of a loop, the part tried by the
    // current sub-move and its distance. Full ints: a slow frame gives a
    // budget beyond 16 bits.
    int32_t rhMT_VBLCount = 0;
    int32_t rhMT_VBLStep = 0;
    int64_t rhMT_MoveStep = 0;

private:
    int stepCount() const;
    int findNode(const std::u16string& name) const;
    void raise(int number);
    bool moveFlag() const;
    void setMoveFlag();
};
