#pragma once
// The common object actions on visibility, destruction, alterable data and
// ink effects. Each works on the object that action execution hands it for
// this pass and does nothing without one; an object that lacks the part an
// action changes (display part, alterable data) is left as it is.
#include <cstdint>
#include <string>

struct RoutineTables;

// Ink effect words (rsEffect): bits 0 to 11 the effect number; with
// INK_RGBA the parameter is an RGBA coefficient, alpha in bits 24 to 31 and
// the colour with red in bits 16 to 23.
constexpr int32_t INK_NUMBER_MASK = 0xFFF;
constexpr int32_t INK_RGBA = 0x1000;

// The effect number of an effect's name ("Add", "Invert", "Sub", "Mono",
// "Blend", "XOR", "OR", "AND", case-sensitive); 0 for any other text.
int inkEffectNumber(const std::u16string& name);

// Puts the routines into their slots of the common action table.
void setCommonActionRoutines(RoutineTables& tables);
