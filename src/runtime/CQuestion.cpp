/*
 * Shows a question as an alert on the object's first loop and turns the button pressed into
 * events. handle builds the alert with this object as its delegate and pauses; the callback pushes
 * the events, resumes and queues the object for destruction.
 */
#include "runtime/CQuestion.h"

#include "application/CDefObject.h"
#include "application/CObjectCommon.h"
#include "events/CEventProgram.h"
#include "runtime/CRun.h"

namespace {

// The answer flag of a paragraph.
constexpr int16_t kCorrectAnswer = 0x100;

// Puts the condition number in the high 16 bits and the object type in the low 16. Shifting as
// unsigned keeps negative numbers well defined: -83 gives 0xFFAD in the high half.
int32_t questionCode(int number) {
    return static_cast<int32_t>((static_cast<uint32_t>(number) << 16) | static_cast<uint16_t>(OBJ_QUESTION));
}

}  // namespace

CQuestion::CQuestion() = default;

CQuestion::~CQuestion() {
    // A question destroyed while asked (the frame ended) takes its alert away.
    if (alert) alert->delegate = nullptr;
}

void CQuestion::handle() {
    if (bAsked) return;
    bAsked = true;
    CDefTexts* def = hoCommon != nullptr ? hoCommon->texts() : nullptr;
    size_t n = def != nullptr ? def->otTexts.size() : 0;
    alert = std::make_unique<CAlertView>(n > 0 ? def->otTexts[0]->tsText : std::u16string(), std::u16string(), this);
    for (size_t i = 1; i < n; i++) alert->addButtonWithTitle(def->otTexts[i]->tsText);
    alert->show();
    numReponses = static_cast<int32_t>(n);
    pause();
}

void CQuestion::alertViewClickedButtonAtIndex(CAlertView* a, int index) {
    CRun* rh = hoAdRunHeader;
    CDefTexts* def = hoCommon != nullptr ? hoCommon->texts() : nullptr;
    int answer = index + 1;  // 0: dismissed without an answer
    bool correct = false;
    // Paragraph 0 is the question, so button 0 belongs to paragraph 1. The bounds test keeps an
    // index without a paragraph counted as wrong.
    if (def != nullptr && answer > 0 && static_cast<size_t>(answer) < def->otTexts.size())
        correct = (def->otTexts[static_cast<size_t>(answer)]->tsFlags & kCorrectAnswer) != 0;
    if (rh != nullptr && rh->rhEvtProg != nullptr) {
        rh->rhEvtProg->push_Event(1, questionCode(-83), answer, this, 0);
        rh->rhEvtProg->push_Event(1, questionCode(correct ? -81 : -82), 0, this, 0);
    }
    // The alert object stays owned until the question is destroyed, but it can no longer call
    // back, so the answer is handled once.
    alert->delegate = nullptr;
    resume();
    if (rh != nullptr) rh->destroy_Add(hoNumber);
}
