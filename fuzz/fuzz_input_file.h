#pragma once
// Fuzz harness helpers: the readers under test take a file name, so each
// input is written to a private temporary file first; their progress lines
// and reports go to a discarding buffer so the fuzzer runs at full speed.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <streambuf>
#include <string>

namespace fuzzing {

// Swallows everything written to it.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c == EOF ? 0 : c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Points std::cout and std::cerr at a NullBuffer for the life of the process,
// unless FUZZ_VERBOSE is set (useful when replaying a single input).
inline void silenceStreams() {
    static NullBuffer sink;
    if (std::getenv("FUZZ_VERBOSE")) return;
    std::cout.rdbuf(&sink);
    std::cerr.rdbuf(&sink);
}

// One file per process, rewritten for every input (libFuzzer runs inputs
// one after another in a process; -fork and -jobs use separate processes).
inline const std::string& inputPath() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/rondavex-fuzz-" + std::to_string(getpid()) + ".txt";
    }();
    return path;
}

inline bool writeInput(const uint8_t* data, size_t size) {
    std::ofstream out(inputPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

// Removes the temporary file when the process exits normally.
struct InputFileCleanup {
    ~InputFileCleanup() { std::remove(inputPath().c_str()); }
};

}  // namespace fuzzing
