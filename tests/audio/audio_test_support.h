#pragma once
// Helpers shared by the audio tests: choosing the SDL audio driver for one
// test, a scratch directory, and reading back 16-bit mono recordings.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/sound.h"

namespace audiotest {

// Starts SDL with the given audio driver (before anything touches audio) and
// shuts everything down afterwards, leaving theSound null.
class AudioDriverTest : public ::testing::Test {
protected:
    void startSdl(const char* driver, bool withAudio = true) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        ASSERT_EQ(SDL_Init(withAudio ? SDL_INIT_AUDIO : 0), 0) << SDL_GetError();
    }
    void TearDown() override {
        theSound = nullptr;
        setEffectListener(nullptr);
        setMusicListener(nullptr);
        SDL_Quit();
    }
};

// A fresh directory under the system temp directory, removed at the end.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& tag);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Changes the working directory for the lifetime of the object.
class WorkingDir {
public:
    explicit WorkingDir(const std::filesystem::path& dir);
    ~WorkingDir();
    WorkingDir(const WorkingDir&) = delete;
    WorkingDir& operator=(const WorkingDir&) = delete;

private:
    std::filesystem::path previous_;
};

// The ten files Sound::init loads, relative to the run directory.
const std::vector<std::string>& soundFiles();

// Reads a file of raw 16-bit little-endian samples.
std::vector<int16_t> readRawSamples(const std::filesystem::path& file);

struct Level {
    int peak = 0;      // largest |sample|
    double rms = 0.0;  // root mean square, in sample units
};
Level measure(const std::vector<int16_t>& samples, size_t from, size_t count);

// Index of the first sample whose magnitude exceeds `threshold`, or size().
size_t firstAbove(const std::vector<int16_t>& samples, int threshold);

}  // namespace audiotest
