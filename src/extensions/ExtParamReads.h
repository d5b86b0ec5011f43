#pragma once
// Reads shared by the action and condition parameter readers.
#include <cstdint>
#include <string>

class CRun;
struct eventParam;
struct tagEVT;

namespace extparams {
constexpr int KIND_TIME = 2;
constexpr int KIND_ANIMATION = 10;
constexpr int KIND_COLOUR = 24;
constexpr int KIND_NEWDIRECTION = 29;
constexpr int KIND_FILENAME = 40;
constexpr int KIND_FILENAME2 = 63;

// Parameter n of the event (the empty one when absent).
eventParam* param(tagEVT* evt, int n);
int16_t word(tagEVT* evt, int n);
int32_t expressionInt(CRun* rh, tagEVT* evt, int n);
// The int32 at data offset 0 for a parameter of the kind, else the
// expression as an int.
int32_t dwordOrExpression(CRun* rh, tagEVT* evt, int n, int kind);
int32_t wordOrExpression(CRun* rh, tagEVT* evt, int n, int kind);
int32_t position(CRun* rh, tagEVT* evt, int n);
int32_t colour(CRun* rh, tagEVT* evt, int n);
// The text stored in the parameter for the kind (16-bit units when wide),
// else the expression as a text.
std::u16string text(CRun* rh, tagEVT* evt, int n, int kind, bool wide);
std::u16string expressionString(CRun* rh, tagEVT* evt, int n);
double expressionDouble(CRun* rh, tagEVT* evt, int n);
}  // namespace extparams
