/*
 * Finds the players' scores, or null without a run header or application.
 */
#include "runtime/CScore.h"

#include "application/CRunApp.h"
#include "runtime/CRun.h"

std::array<int32_t, 4>* CScore::numbers() const {
    return hoAdRunHeader != nullptr && hoAdRunHeader->rhApp != nullptr ? &hoAdRunHeader->rhApp->getScores() : nullptr;
}
