// Expression evaluation: a set of 20-token expressions evaluated through the
// parameter getter, reported as time per token.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "events/CValue.h"
#include "events/EventRecords.h"
#include "runtime/CRun.h"

namespace {

constexpr int kExpressions = 100;
constexpr int kTokens = 20;  // the end token not counted

// One expression parameter: size, kind, comparison code, tokens.
class Stream {
public:
    // Six header bytes come before the first token. The first two hold the size and stay zero
    // until end() fills them in.
    Stream() { bytes = {0, 0, uint8_t(PARAM_EXPRESSION), 0, 0, 0}; }
    // Appends a four-byte code, a two-byte length and the data. The length counts those six bytes
    // too, so an operator is 6 long, an integer 10 and a real 18.
    void token(int32_t code, const void* data, int size) {
        put(&code, 4);
        int16_t total = static_cast<int16_t>(6 + size);
        put(&total, 2);
        put(data, size);
    }
    void number(int32_t v) { token(eventCode(-1, 0), &v, 4); }
    // The payload carries the value twice, as an eight-byte double and then as a four-byte float,
    // packed without padding.
    void real(double v) {
        uint8_t data[12];
        float f = static_cast<float>(v);
        std::memcpy(data, &v, 8);
        std::memcpy(data + 8, &f, 4);
        token(eventCode(-1, 23), data, 12);
    }
    void op(int number) { token(eventCode(0, number), nullptr, 0); }
    void open() { token(eventCode(-1, -1), nullptr, 0); }
    void close() { token(eventCode(-1, -2), nullptr, 0); }
    // Must come last, since the size is taken from the finished buffer, header and end token
    // included. With eight operands it lies between 164 bytes (all integers) and 228 (all reals),
    // well within int16_t.
    void end() {
        token(EXP_END, nullptr, 0);
        int16_t size = static_cast<int16_t>(bytes.size());
        std::memcpy(bytes.data(), &size, 2);
    }
    // Points into the vector's own storage, so take it after end(): a later append may move the
    // bytes.
    eventParam* param() { return reinterpret_cast<eventParam*>(bytes.data()); }

private:
    void put(const void* p, int n) {
        auto b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    std::vector<uint8_t> bytes;
};

// - ( a op b ) op c op d op e op ( f op g ) op h: 20 tokens.
std::vector<Stream> expressionSet() {
    static const int ops[] = {EXPOP_PLUS, EXPOP_MINUS, EXPOP_MULT, EXPOP_DIV, EXPOP_MOD, EXPOP_AND, EXPOP_OR};
    // A fixed seed gives the same expressions on every run, which keeps timings comparable. The
    // upper 16 bits are used because the low bits of such a generator repeat quickly.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245 + 12345;
        return seed >> 16;
    };
    std::vector<Stream> set(kExpressions);
    for (auto& s : set) {
        auto operand = [&] {
            // About one operand in four is a real from 0 to 124.875 in steps of 1/8; the others
            // are integers from 1 to 1000.
            if (next() % 4 == 0)
                s.real(static_cast<double>(next() % 1000) / 8.0);
            else
                s.number(static_cast<int32_t>(next() % 1000 + 1));
        };
        auto op = [&] { s.op(ops[next() % 7]); };
        s.op(EXPOP_MINUS);
        s.open();
        operand();
        op();
        operand();
        s.close();
        for (int i = 0; i < 3; i++) {
            op();
            operand();
        }
        op();
        s.open();
        operand();
        op();
        operand();
        s.close();
        op();
        operand();
        s.end();
    }
    return set;
}

void BM_ExpressionEvaluation(benchmark::State& state) {
    CRun run(nullptr);
    std::vector<Stream> set = expressionSet();
    double sum = 0;
    for (auto _ : state) {
        for (auto& s : set) sum += run.get_EventExpressionDouble(s.param());
        benchmark::DoNotOptimize(sum);
    }
    // End tokens are left out: 1000 passes over 100 expressions of 20 tokens make 2,000,000. The
    // inverted rate then divides the elapsed time by this count.
    const double tokens = static_cast<double>(state.iterations()) * kExpressions * kTokens;
    state.SetItemsProcessed(static_cast<int64_t>(tokens));
    state.counters["time_per_token"] =
        benchmark::Counter(tokens, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// 1000 passes over the set: 100,000 evaluations.
BENCHMARK(BM_ExpressionEvaluation)->Iterations(1000);

}  // namespace
