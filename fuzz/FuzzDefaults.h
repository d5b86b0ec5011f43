#pragma once
// Memory limits of every target, so that an input which makes loading
// balloon (millions of empty records from one count) fails the run and
// leaves its reproducer:
// - libFuzzer's own flags, put before the command line's (a flag given there
//   wins): one allocation of 64 MB or more, and a total RSS;
// - the RSS one input adds (InputMemory): libFuzzer samples the RSS once a
//   second and ASan's quarantine makes it creep up, so a short balloon can
//   pass unseen by the total limit; the growth within one input catches it,
//   also when a single file is run.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz {

// With quietStderr what the target itself writes on standard error goes
// nowhere (-close_fd_mask=2), the libraries' lines and InputMemory's alike:
// libFuzzer's lines and the sanitizers' reports, with the stack of an abort,
// still come out, through a copy of standard error libFuzzer keeps for them.
inline void addDefaultFlags(int* argc, char*** argv, int rssLimitMb, bool quietStderr = false) {
    static std::string rssLimit;
    static char mallocLimit[] = "-malloc_limit_mb=64";
    static char closeStderr[] = "-close_fd_mask=2";
    static std::vector<char*> args;
    rssLimit = "-rss_limit_mb=" + std::to_string(rssLimitMb);
    args.assign(*argv, *argv + *argc);
    std::vector<char*> defaults = {rssLimit.data(), mallocLimit};
    if (quietStderr) defaults.push_back(closeStderr);
    args.insert(args.begin() + (args.empty() ? 0 : 1), defaults.begin(), defaults.end());
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
}

// Aborts (libFuzzer then keeps the input) when the input just run raised the
// process's peak RSS more than growthLimitMb above the RSS it started with.
class InputMemory {
public:
    explicit InputMemory(long growthLimitMb)
        : limitKb(growthLimitMb * 1024), peakBefore(peakKb()), before(currentKb()) {}

    void check() const {
        long peak = peakKb();
        if (peak > peakBefore && before > 0 && peak - before > limitKb) {
            std::fprintf(stderr, "==fuzz== this input grew the RSS by %ld MB (limit %ld MB)\n", (peak - before) / 1024,
                         limitKb / 1024);
            std::abort();
        }
    }

private:
    static long peakKb() {
        struct rusage usage;
        return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;
    }
    static long currentKb() {
        long pages = 0, resident = 0;
        FILE* f = std::fopen("/proc/self/statm", "r");
        if (f == nullptr) return 0;
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
        return resident * (sysconf(_SC_PAGESIZE) / 1024);
    }

    long limitKb;
    long peakBefore;
    long before;
};

}  // namespace fuzz
