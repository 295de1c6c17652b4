// Data folders for the engine tests: the bundled fixtures, and folders
// written at test time for the cases a fixture would only clutter.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "ci_engine.h"

namespace enginetest {

inline std::string fixtureDir(const std::string& name) { return std::string(QORV_FIXTURES) + "/" + name; }

// Loads a data folder without letting the loader's console line through.
inline bool loadQuietly(ci::Engine& engine, const std::string& dir) {
    testing::internal::CaptureStdout();
    const bool loaded = engine.load(dir);
    testing::internal::GetCapturedStdout();
    return loaded;
}

// A temporary data folder, removed with everything in it.
class DataDir {
public:
    DataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qorv-data-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : "";
        EXPECT_FALSE(path_.empty()) << "cannot create a temporary folder";
    }
    // Starts as a copy of a fixture folder.
    explicit DataDir(const std::string& fixture) : DataDir() {
        for (const auto& entry : std::filesystem::directory_iterator(fixtureDir(fixture))) {
            std::filesystem::copy_file(entry.path(), std::filesystem::path(path_) / entry.path().filename());
        }
    }
    ~DataDir() { std::filesystem::remove_all(path_); }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;

    const std::string& path() const { return path_; }

    void write(const std::string& file, const std::string& content) const {
        std::ofstream(std::filesystem::path(path_) / file, std::ios::binary) << content;
    }
    void remove(const std::string& file) const { std::filesystem::remove(std::filesystem::path(path_) / file); }

    // The four required files, each as small as it may be: one empty body.
    void writeRequired() const {
        write("cipai.json", R"({"bodies": [{"title": "t"}]})");
        write("cinames.json", "{}");
        write("hanzi.json", "{}");
        write("yun_cilin.json", "{}");
    }

private:
    std::string path_;
};

// A "groups" file of `count` groups with the given simplified (and
// traditional) lists at the given indices, empty groups elsewhere.
inline std::string groupsJson(const std::map<int, std::string>& simplified, int count,
                              const std::map<int, std::string>& traditional = {}) {
    auto member = [](const std::map<int, std::string>& lists, int i, const char* key) {
        const auto found = lists.find(i);
        return found == lists.end() ? std::string() : "\"" + std::string(key) + "\": \"" + found->second + "\"";
    };
    std::string json = R"({"groups": [)";
    for (int i = 0; i < count; ++i) {
        const std::string s = member(simplified, i, "simplified");
        const std::string t = member(traditional, i, "traditional");
        json += std::string(i > 0 ? ", " : "") + "{" + s + (s.empty() || t.empty() ? "" : ", ") + t + "}";
    }
    return json + "]}";
}

}  // namespace enginetest
