#pragma once
// The text of gesture templates: a line "[name]" starts a template, and each
// following line holding "=" is one of its strokes, its points written
// "(x,y)" with integer coordinates; the first line without "=" ends it.
// Lines that break the rules are passed over: a name line without a "]"
// after its "[", a template with no point. Nothing in the text is trusted.
#include <functional>
#include <string>
#include <vector>

#include "extensions/PDollarRecognizer.h"

// The lines of a definition's text: each runs to the earlier of the next CR
// and LF, and the next starts after the later of the two, so CR LF pairs cut
// lines and a lone CR or LF ends the text after its first line.
std::vector<std::u16string> cutDefinitionLines(const std::u16string& text);
// The lines of a file's text (its CRs already removed): cut at every other
// line-break character.
std::vector<std::u16string> cutFileLines(const std::u16string& text);
// The integer of a coordinate's text: blanks, an optional sign, digits up to
// the first other character; 0 without a digit, held within the int range.
int templateInt(const std::u16string& text);
// Each template of the lines in order, with its points as written.
void parseGestures(const std::vector<std::u16string>& lines,
                   const std::function<void(const std::u16string&, const std::vector<GPoint>&)>& add);
// Gives each template of the lines to the recognizer, in order.
void addGestures(PDollarRecognizer& recognizer, const std::vector<std::u16string>& lines);
