#pragma once
// Test support: token streams of expressions, written as the event block
// holds them, from a small text form: numbers (a point makes a double),
// 'k' for string constant k, the operators + - * / mod pow and or xor, and
// parentheses. Every "-" is the subtract token; met where an operand is
// expected it is the unary minus.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "dwzwriter/Routines.h"
#include "events/EventRecords.h"

// Parameter or token data: int16 words, low byte first.
inline std::vector<uint8_t> words(std::initializer_list<int16_t> ws) {
    std::vector<uint8_t> d;
    for (int16_t w : ws) {
        d.push_back(static_cast<uint8_t>(w));
        d.push_back(static_cast<uint8_t>(static_cast<uint16_t>(w) >> 8));
    }
    return d;
}

class TokenStream {
public:
    TokenStream() {
        // An expression parameter: size, kind, comparison code, then tokens.
        put16(0);
        put16(PARAM_EXPRESSION);
        put16(0);
    }
    explicit TokenStream(const std::string& text) : TokenStream() {
        std::istringstream in(text);
        std::string w;
        while (in >> w) word(w);
        end();
    }

    TokenStream& word(const std::string& w) {
        static const char* ops[] = {"+", "-", "*", "/", "mod", "pow", "and", "or", "xor"};
        for (int i = 0; i < 9; i++)
            if (w == ops[i]) return op(2 * (i + 1));
        if (w == "(") return token(eventCode(-1, -1), 0);
        if (w == ")") return token(eventCode(-1, -2), 0);
        if (w == ",") return token(eventCode(-1, -3), 0);
        if (w[0] == '\'') return str(static_cast<int16_t>(std::stoi(w.substr(1))));
        if (w.find('.') != std::string::npos) return dbl(std::stod(w));
        return num(static_cast<int32_t>(std::stol(w)));
    }
    TokenStream& num(int32_t v) {
        token(eventCode(-1, 0), 4);
        std::memcpy(bytes.data() + bytes.size() - 4, &v, 4);
        return *this;
    }
    TokenStream& dbl(double v) {
        // The double, then the same value as a float.
        token(eventCode(-1, 23), 12);
        auto f = static_cast<float>(v);
        std::memcpy(bytes.data() + bytes.size() - 12, &v, 8);
        std::memcpy(bytes.data() + bytes.size() - 4, &f, 4);
        return *this;
    }
    TokenStream& str(int16_t index) {
        token(EXP_STRING, 2);
        std::memcpy(bytes.data() + bytes.size() - 2, &index, 2);
        return *this;
    }
    TokenStream& op(int number) { return token(eventCode(OBJ_OPERATOR, number), 0); }
    // Any code with dataSize zero bytes of data.
    TokenStream& token(int32_t code, int dataSize) {
        put32(code);
        put16(static_cast<int16_t>(6 + dataSize));
        bytes.resize(bytes.size() + static_cast<size_t>(dataSize));
        return *this;
    }
    TokenStream& end() {
        token(EXP_END, 0);
        int16_t size = static_cast<int16_t>(bytes.size());
        std::memcpy(bytes.data(), &size, 2);
        return *this;
    }

    eventParam* param() { return reinterpret_cast<eventParam*>(bytes.data()); }
    tagEXP* first() { return evpFirstExp(param()); }

    std::vector<uint8_t> bytes;

private:
    void put16(int16_t v) {
        for (int i = 0; i < 2; i++) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void put32(int32_t v) {
        for (int i = 0; i < 4; i++) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
};

// The system function of a name in the writer's routine table, or none.
inline const dwzw::RoutineCode* systemFunction(const std::string& name) {
    for (const dwzw::NamedRoutine& r : dwzw::routineTable)
        if (r.what == 'e' && r.code.type == -1 && name == r.name) return &r.code;
    return nullptr;
}

// The words of TokenStream::word, and a system function by its name, or fN
// for the system function N (its arguments follow, separated by "," and
// closed by ")"): "left '0 , 2 )".
inline TokenStream tokens(const std::string& text) {
    TokenStream s;
    std::istringstream in(text);
    std::string w;
    while (in >> w) {
        if (const dwzw::RoutineCode* f = systemFunction(w))
            s.token(eventCode(f->type, f->num), 0);
        else if (w[0] == 'f')
            s.token(eventCode(-1, std::stoi(w.substr(1))), 0);
        else
            s.word(w);
    }
    s.end();
    return s;
}
