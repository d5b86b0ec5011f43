// The player's own sound, heard where a user would hear it: the real
// program plays the bundle's default game on SDL's offscreen display, and
// OpenAL Soft's wave backend writes what reaches the device to a file, so
// that neither a display nor a sound card is needed.
#include <AL/alc.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "support/ChildProcess.h"

namespace tools_dwzplayerSound_test {

namespace fs = std::filesystem;

namespace {

// The device's format, fixed by the configuration below: 44100 Hz, stereo,
// 32-bit floats (silence is exact zeros).
constexpr int RATE = 44100, CHANNELS = 2;
constexpr int BYTES_PER_SECOND = RATE * CHANNELS * 4;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Why OpenAL cannot write what it plays to a file here; empty when the
// library the programs load is OpenAL Soft with its wave backend (named
// "Wave File Writer" in every version).
std::string waveBackendMissing() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&alcOpenDevice), &info) == 0 || info.dli_fname == nullptr)
        return "the OpenAL library cannot be found";
    // This program holds the name too: only a library of its own is read.
    std::error_code ec;
    if (fs::equivalent(info.dli_fname, "/proc/self/exe", ec)) return "OpenAL is linked into the test program";
    if (readFile(info.dli_fname).find("Wave File Writer") == std::string::npos)
        return std::string(info.dli_fname) + " has no wave backend";
    return "";
}

// play.sh BYTES PROGRAM...: runs the program until out.wav holds BYTES more
// after its first sound (a byte that is not zero after the 68 bytes of the
// extensible header; the file is measured after it is seen, for it grows
// meanwhile), for thirty seconds at most, then closes its window.
constexpr const char* PLAY_SCRIPT = R"sh(more=$1; shift
"$@" & pid=$!
heard=; end=$(($(date +%s) + 30))
while [ "$(date +%s)" -lt $end ] && kill -0 $pid 2>/dev/null; do
  size=0; [ -f out.wav ] && size=$(wc -c <out.wav)
  if [ -z "$heard" ] && [ "$size" -gt 68 ] &&
     [ -n "$(tail -c +69 out.wav | tr -d '\000' | head -c 1)" ]; then
    heard=$(wc -c <out.wav)
  fi
  [ -n "$heard" ] && [ "$size" -ge $((heard + more)) ] && break
  sleep 0.05
done
kill -TERM $pid 2>/dev/null
wait $pid
)sh";

struct Wav {
    std::string problem;  // empty when the file is what the device wrote
    std::vector<float> samples;
};

uint32_t le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; i--) v = v << 8 | static_cast<uint8_t>(b[at + size_t(i)]);
    return v;
}

// The samples of a 44100 Hz stereo float WAV file (plain or extensible).
Wav readWav(const fs::path& p) {
    Wav w;
    if (!fs::exists(p)) {
        w.problem = "no sound file was written: the player opened no sound device";
        return w;
    }
    const std::string b = readFile(p);
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        w.problem = "not a WAV file (" + std::to_string(b.size()) + " bytes)";
        return w;
    }
    bool format = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const size_t size = le(b, at + 4, 4), body = at + 8;
        if (id == "fmt " && size >= 16 && body + size <= b.size()) {
            uint32_t tag = le(b, body, 2);
            if (tag == 0xFFFE && size >= 40) tag = le(b, body + 24, 2);  // extensible: the sub-format's tag
            format =
                tag == 3 && le(b, body + 2, 2) == CHANNELS && le(b, body + 4, 4) == RATE && le(b, body + 14, 2) == 32;
            if (!format) {
                w.problem = "the device wrote another format than 44100 Hz stereo floats";
                return w;
            }
        } else if (id == "data" && format) {
            // A device closed unexpectedly leaves the sizes unwritten: the
            // file's end bounds the data.
            const size_t n = std::min<size_t>(size, b.size() - body) / 4;
            w.samples.resize(n);
            std::memcpy(w.samples.data(), b.data() + body, n * 4);
            return w;
        }
        at = body + size + (size & 1);
    }
    w.problem = "no data in the WAV file";
    return w;
}

// Level of `seconds` stereo seconds from sample `from`, in dB below full scale.
double levelDbfs(const std::vector<float>& s, size_t from, size_t seconds) {
    double sum = 0;
    const size_t n = seconds * RATE * CHANNELS;
    for (size_t i = from; i < from + n; i++) sum += double(s[i]) * s[i];
    return sum > 0 ? 10 * std::log10(sum / double(n)) : -1000;
}

}  // namespace

// The default game's tune loops from the first tick at 40 % (about -27
// dBFS in every second). The player is closed as a user would close its
// window (SDL turns SIGTERM into a close) once the recording holds two
// seconds after its first sound; a loaded machine only makes it wait
// longer. Without a sound it is closed after thirty seconds.
TEST(PlayerSound, DefaultGameIsHeardOnTheDevice) {
    if (std::string missing = waveBackendMissing(); !missing.empty())
        GTEST_SKIP() << "OpenAL cannot write its output to a file here: " << missing;
    std::string tmpl = (fs::temp_directory_path() / "dwzplayersoundXXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl;
    std::ofstream(dir / "alsoft.conf") << "[general]\nfrequency=44100\nchannels=stereo\nsample-type=float32\n"
                                          "[wave]\nfile="
                                       << (dir / "out.wav").string() << "\n";
    std::ofstream(dir / "play.sh") << PLAY_SCRIPT;
    const std::string cmd = "cd '" + dir.string() + "' && env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=wave" +
                            " ALSOFT_CONF='" + (dir / "alsoft.conf").string() + "' sh ./play.sh " +
                            std::to_string(2 * BYTES_PER_SECOND) + " '" + DWZ_BINARY_DIR + "/dwzplayer' 2>stderr.txt";
    const int status = runCommand(cmd);
    const std::string err = readFile(dir / "stderr.txt");
    const Wav wav = readWav(dir / "out.wav");
    std::error_code ec;
    fs::remove_all(dir, ec);

    EXPECT_EQ(status, 0) << err;
    ASSERT_EQ(wav.problem, "") << err;
    size_t first = 0;
    while (first < wav.samples.size() && wav.samples[first] == 0) first++;
    first -= first % CHANNELS;
    const size_t seconds = (wav.samples.size() - first) / (RATE * CHANNELS);
    ASSERT_GE(seconds, 2u) << "the recording is silent or ends within two seconds of its first sound ("
                           << wav.samples.size() / CHANNELS << " frames, the first sound at frame " << first / CHANNELS
                           << ")\n"
                           << err;
    for (size_t s = 0; s < 2; s++)
        EXPECT_GT(levelDbfs(wav.samples, first + s * RATE * CHANNELS, 1), -40.0)
            << "second " << s << " after the first sound";
}

}  // namespace tools_dwzplayerSound_test
