// Helpers for the automata tests: grids written as text, scratch folders, captured trace lines.
#pragma once

#include "automata/Grid.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

/// A grid from rows of digits, row 0 first: {"010", "000"}.
inline automata::Grid gridOf(const std::vector<std::string>& rows) {
    automata::Grid grid(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.columns(); ++c)
            grid[r][c] = static_cast<automata::Cell>(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] - '0');
    return grid;
}

/// The rows of a grid as digits, for readable failure messages.
inline std::vector<std::string> rowsOf(const automata::Grid& grid) {
    std::vector<std::string> rows;
    for (int r = 0; r < grid.rows(); ++r) {
        std::string row;
        for (int c = 0; c < grid.columns(); ++c) row.push_back(static_cast<char>('0' + grid[r][c]));
        rows.push_back(row);
    }
    return rows;
}

/// A fresh folder removed with everything in it when the object goes.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "automata-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    /// Writes `content` byte for byte to `name` in the folder and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& content) const {
        const std::filesystem::path file = path_ / name;
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

    std::string read(const std::string& name) const { return readFile(path_ / name); }

    static std::string readFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path path_;
};

/// Standard output written while `action` runs.
template <class Action>
std::string traceOf(Action action) {
    testing::internal::CaptureStdout();
    action();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

/// Number of lines in `text`.
inline int lineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += (c == '\n');
    return lines;
}

}  // namespace testing_support
