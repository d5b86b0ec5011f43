/*
 * Passes text between the host clipboard's UTF-8 and the UTF-16 strings used here; a clipboard
 * without text reads as an empty string, just like empty text.
 */
#include <optional>
#include <string>

#include "application/CRunApp.h"
#include "host/Clipboard.h"
#include "services/Strings.h"

bool CRunApp::cndClipboard() {
    std::optional<std::string> text = systemClipboard().text();
    return text.has_value() && !text->empty();
}

std::u16string CRunApp::getClipboard() {
    std::optional<std::string> text = systemClipboard().text();
    return text.has_value() ? fromUtf8(*text) : std::u16string();
}

void CRunApp::setClipboard(const std::u16string& string) { systemClipboard().setText(toUtf8(string)); }
