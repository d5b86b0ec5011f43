#pragma once
// The system clipboard's text. The host installs SDL's clipboard once a
// window exists; until then (and headless: tests, the runner) a clipboard
// in memory serves, shared by the whole process. Texts are UTF-8.
#include <optional>
#include <string>

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // The text held, or nullopt when the clipboard holds none.
    virtual std::optional<std::string> text() const = 0;
    virtual void setText(const std::string& utf8) = 0;
};

class MemoryClipboard : public Clipboard {
public:
    std::optional<std::string> text() const override { return text_; }
    void setText(const std::string& utf8) override { text_ = utf8; }
    // Back to holding no text.
    void clear() { text_.reset(); }

private:
    std::optional<std::string> text_;
};

// SDL's clipboard; needs SDL's video subsystem (a window) to be up.
class SDLClipboard : public Clipboard {
public:
    std::optional<std::string> text() const override;
    void setText(const std::string& utf8) override;
};

// The clipboard in use: the installed one, else the in-memory one.
Clipboard& systemClipboard();
// Installs a clipboard that outlives its use; null goes back to memory.
void setSystemClipboard(Clipboard* clipboard);
// The in-memory clipboard of the process.
MemoryClipboard& memoryClipboard();
