#pragma once
// Expression evaluation: the operand routines that the evaluator itself needs
// (constants, parentheses, unary minus) and the comparison of two values by a
// parameter's comparison code. The evaluator and the parameter getters are
// CRun's (getExpression, get_EventExpression*, get_Expression*), defined in
// CExpression.cpp.
#include <cstdint>

class CRun;
class CValue;

// Operands of the system type: 0 the int constant, 3 the string constant,
// 23 the double constant, -1 an opening parenthesis.
void exp_Long(CRun* rhPtr);
void exp_String(CRun* rhPtr);
void exp_Double(CRun* rhPtr);
void exp_Parenthesis(CRun* rhPtr);
// The minus operator met where an operand is expected: negates the one
// operand that follows.
void exp_UnaryMinus(CRun* rhPtr);

// Codes 0 to 5: equal, different, lower or equal, lower, greater or equal,
// greater; any other code (taken as 16 bits) answers false.
bool evt_CompareValues(const CValue& value, const CValue& other, int comparison);
