#pragma once
// A player's score (object type 5), shown as digit images or text.
#include "runtime/CPlayerDisplay.h"

class CScore : public CPlayerDisplay {
protected:
    std::array<int32_t, 4>* numbers() const override;
};
