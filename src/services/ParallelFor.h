#pragma once
// Runs work(i) for every i below count on up to `threads` threads (the
// calling one included), each taking the next index as it is free. With one
// thread, or one item, everything runs on the caller in order.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

template <typename Work>
void parallelFor(size_t count, unsigned threads, Work&& work) {
    threads = static_cast<unsigned>(std::min<size_t>(threads, count));
    if (threads <= 1) {
        for (size_t i = 0; i < count; i++) work(i);
        return;
    }
    std::atomic<size_t> next{0};
    auto run = [&] {
        for (size_t i = next++; i < count; i = next++) work(i);
    };
    std::vector<std::jthread> helpers;
    helpers.reserve(threads - 1);
    for (unsigned t = 1; t < threads; t++) helpers.emplace_back(run);
    run();
}
