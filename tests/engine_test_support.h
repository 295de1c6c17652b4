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

// A "groups" file with the given characters at the given indices (as the
// simplified list) and empty groups elsewhere, `count` groups in all.
inline std::string groupsJson(const std::map<int, std::string>& lists, int count) {
    std::string json = R"({"groups": [)";
    for (int i = 0; i < count; ++i) {
        if (i > 0) json += ", ";
        const auto found = lists.find(i);
        json += found == lists.end() ? "{}" : R"({"simplified": ")" + found->second + R"("})";
    }
    return json + "]}";
}

}  // namespace enginetest
