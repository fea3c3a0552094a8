// libFuzzer target: the level list reader on arbitrary file contents.

#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_input_file.h"
#include "levels/level_list.h"

namespace {
fuzzing::InputFileCleanup cleanup;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::silenceStreams();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Going on after a failed write would test the reader on something other than this input.
    if (!fuzzing::writeInput(data, size)) std::abort();
    // A caller's earlier entries must survive untouched.
    std::vector<LevelListEntry> entries{{"kept", "kept.txt"}};
    // The checks below run whatever this returns, so a failed load must keep the same rules.
    const bool ok = loadLevelList(fuzzing::inputPath(), entries);
    if (entries.empty() || entries[0].name != "kept" || entries[0].file != "kept.txt") std::abort();
    for (size_t i = 1; i < entries.size(); ++i) {
        const LevelListEntry& e = entries[i];
        // Trimmed, non-empty name and path.
        if (e.name.empty() || e.file.empty()) std::abort();
        // front() and back() need a non-empty string, which the check above ensures.
        for (const std::string* s : {&e.name, &e.file}) {
            const char first = s->front(), last = s->back();
            // Only the ends count: "a b" passes, "a " aborts.
            if (first == ' ' || first == '\t' || last == ' ' || last == '\t') std::abort();
        }
        // The marker is barred anywhere in a name, but not in a path.
        if (e.name.find(levelMarker) != std::string::npos) std::abort();
    }
    (void)ok;
    return 0;
}
