// Helpers for the sweep tests: plans from command lines, sweeps run into strings, CSV read back,
// and the vorlane-sweep program run as a user runs it.
#pragma once

#include "sweep/Arguments.h"
#include "sweep/SweepRunner.h"
#include "support/Trace.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace sweep_testing {

/// Whitespace-separated words; enough for the command lines of these tests.
inline std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

/// The plan of a command line that must be valid.
inline sweep::SweepPlan planOf(const std::string& line) {
    const support::Result<sweep::ParsedArguments> parsed = sweep::parseArguments(words(line));
    EXPECT_TRUE(parsed.ok()) << line << "\n" << parsed.error();
    return parsed.ok() ? parsed->plan : sweep::SweepPlan{};
}

/// The rows CSV (and with `history` the history CSV) of running `plan` in this process, with the
/// lattices' trace lines off as in the program.
inline std::string sweepText(const sweep::SweepPlan& plan, std::string* history = nullptr) {
    support::setTraceEnabled(false);
    char* rowsBuffer = nullptr;
    std::size_t rowsSize = 0;
    char* historyBuffer = nullptr;
    std::size_t historySize = 0;
    std::FILE* rows = ::open_memstream(&rowsBuffer, &rowsSize);
    std::FILE* entries = history ? ::open_memstream(&historyBuffer, &historySize) : nullptr;
    const auto error = sweep::runSweep(plan, {rows, entries, nullptr});
    EXPECT_TRUE(error.ok()) << error.error();
    std::fclose(rows);
    std::string text(rowsBuffer, rowsSize);
    std::free(rowsBuffer);
    if (entries) {
        std::fclose(entries);
        history->assign(historyBuffer, historySize);
        std::free(historyBuffer);
    }
    return text;
}

/// A CSV text read back: fields unquoted, one vector per line.
struct Csv {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;

    std::size_t column(const std::string& name) const {
        for (std::size_t i = 0; i < header.size(); ++i)
            if (header[i] == name) return i;
        ADD_FAILURE() << "no column " << name;
        return 0;
    }
    const std::string& at(std::size_t row, const std::string& name) const { return rows[row][column(name)]; }
    double number(std::size_t row, const std::string& name) const { return std::stod(at(row, name)); }
};

inline std::vector<std::string> csvFields(const std::string& line) {
    std::vector<std::string> fields(1);
    bool inQuotes = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuotes) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                inQuotes = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            inQuotes = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

/// Reads `text`; every line must have as many fields as the header.
inline Csv parseCsv(const std::string& text) {
    Csv csv;
    std::istringstream in(text);
    std::string line;
    if (std::getline(in, line)) csv.header = csvFields(line);
    while (std::getline(in, line)) {
        csv.rows.push_back(csvFields(line));
        EXPECT_EQ(csv.rows.back().size(), csv.header.size()) << "line: " << line;
    }
    return csv;
}

/// What a run of a program left: its exit status and both output streams.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Runs `program` with `args` through the shell, its outputs caught in `folder`.
inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::filesystem::path& folder) {
    std::string command = shellQuoted(program);
    for (const std::string& arg : args) {
        command += ' ';
        command += shellQuoted(arg);
    }
    const std::filesystem::path out = folder / "program.out";
    const std::filesystem::path err = folder / "program.err";
    command += " </dev/null >";
    command += shellQuoted(out.string());
    command += " 2>";
    command += shellQuoted(err.string());
    const int raw = std::system(command.c_str());
    ProgramRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readText(out);
    run.err = readText(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
}

}  // namespace sweep_testing
