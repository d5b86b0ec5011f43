// Feeds arbitrary bytes to the gesture templates' path: the text is decoded
// as a template file is, cut into lines both as a definition's text and as a
// file's, parsed into a recognizer, and every cloud the text holds is then
// recognised against the templates, by name and against all of them. The
// result must always be a valid template or none, with a score from 0 to 1.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzDefaults.h"
#include "extensions/GestureTemplates.h"
#include "extensions/PDollarRecognizer.h"
#include "services/GuessEncoding.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::addDefaultFlags(argc, argv, 1024);
    return 0;
}

namespace {

void check(const PDollarRecognizer& r) {
    if (!(r.gesturePercent >= 0 && r.gesturePercent <= 1)) abort();
    if (r.gestureNumber < -1 || r.gestureNumber >= static_cast<int>(r.PointClouds.size())) abort();
    if (r.gestureNumber == -1 && !r.gestureName.empty()) abort();
    if (r.gestureNumber >= 0 && r.gestureName != r.PointClouds[static_cast<size_t>(r.gestureNumber)].Name) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputMemory memory(256);
    // Bytes no encoding reads are not a template file.
    const std::u16string text = guessTextEncoding(data, size).value_or(std::u16string());
    for (bool asFile : {false, true}) {
        std::vector<std::u16string> lines = asFile ? cutFileLines(text) : cutDefinitionLines(text);
        PDollarRecognizer r;
        std::vector<std::pair<std::u16string, std::vector<GPoint>>> clouds;
        parseGestures(lines, [&](const std::u16string& name, const std::vector<GPoint>& points) {
            clouds.emplace_back(name, points);
            int index = r.AddGesture(name, points);
            if (index < 0 || index >= static_cast<int>(r.PointClouds.size())) abort();
            const std::vector<GPoint>& kept = r.PointClouds[static_cast<size_t>(index)].Points;
            if (!kept.empty() && kept.size() != static_cast<size_t>(r.NumPoints)) abort();
        });
        for (const auto& [name, points] : clouds) {
            r.Recognize(points, std::nullopt);
            check(r);
            r.Recognize(points, name);
            check(r);
        }
    }
    memory.check();
    return 0;
}
