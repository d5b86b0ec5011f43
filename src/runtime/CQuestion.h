#pragma once
// A question object: asks its first paragraph in an alert whose buttons are
// the other paragraphs, pausing the frame until the player answers; the
// answer is pushed as events (the answer's number, then right or wrong) and
// the object destroys itself. A question without answers can be dismissed:
// it then answers 0, wrong.
#include <memory>

#include "platform/CAlertView.h"
#include "runtime/CObject.h"

class CQuestion : public CObject, public CAlertViewDelegate {
public:
    CQuestion();
    ~CQuestion() override;

    void initObject(CObjectCommon* oc, CCreateObjectInfo* cob) override {}
    // Asks the first time only.
    void handle() override;
    void alertViewClickedButtonAtIndex(CAlertView* alert, int index) override;

    int32_t numReponses = 0;
    std::unique_ptr<CAlertView> alert;
    bool bAsked = false;
};
