/*
 * Reads and writes text through SDL, and serves systemClipboard() from one process-wide pointer
 * that falls back to memory while null.
 */
#include "host/Clipboard.h"

#include <SDL.h>

namespace {
Clipboard* installed = nullptr;
}  // namespace

std::optional<std::string> SDLClipboard::text() const {
    // SDL answers no text and an empty text alike.
    if (SDL_HasClipboardText() != SDL_TRUE) return std::nullopt;
    char* t = SDL_GetClipboardText();
    if (t == nullptr) return std::nullopt;
    // SDL hands over a buffer the caller must free, so the text is copied out first.
    std::string s(t);
    SDL_free(t);
    return s;
}

void SDLClipboard::setText(const std::string& utf8) { SDL_SetClipboardText(utf8.c_str()); }

MemoryClipboard& memoryClipboard() {
    static MemoryClipboard clipboard;
    return clipboard;
}

Clipboard& systemClipboard() { return installed != nullptr ? *installed : memoryClipboard(); }

void setSystemClipboard(Clipboard* clipboard) { installed = clipboard; }
