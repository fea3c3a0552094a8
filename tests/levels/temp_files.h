#pragma once
// Input files for the reader tests, written into a fresh temporary directory
// that is removed with the fixture.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

class TempFiles {
public:
    TempFiles() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "rondavex";
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id keeps two suites running at once out of each other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("rondavex_levels_" + std::to_string(getpid()) + "_" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~TempFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // Writes `content` byte for byte and returns the file's path.
    std::string write(const std::string& fileName, const std::string& content) const {
        const std::string path = (dir_ / fileName).string();
        std::ofstream out(path, std::ios::binary);
        out << content;
        return path;
    }
    std::string path(const std::string& fileName) const { return (dir_ / fileName).string(); }

private:
    std::filesystem::path dir_;
};
