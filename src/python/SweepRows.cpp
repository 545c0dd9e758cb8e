#include "python/SweepRows.h"

#include "sweep/CsvRows.h"
#include "sweep/SweepRunner.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <string_view>

namespace python {

namespace {

// Fields of one CSV line as the sweep writes them: text in double quotes with inner quotes
// doubled, numbers bare, nothing for a field that does not apply. `quoted` tells them apart.
struct RawField {
    std::string text;
    bool quoted = false;
};

std::vector<RawField> fieldsOf(std::string_view line) {
    std::vector<RawField> fields(1);
    bool inQuotes = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuotes) {
            if (c != '"')
                fields.back().text += c;
            else if (i + 1 < line.size() && line[i + 1] == '"')
                fields.back().text += line[++i];
            else
                inQuotes = false;
        } else if (c == '"') {
            inQuotes = true;
            fields.back().quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c != '\n') {
            fields.back().text += c;
        }
    }
    return fields;
}

bool realColumn(std::string_view column) {
    return column.starts_with("density_") || column.starts_with("mean_") || column.starts_with("variance_");
}

Field fieldOf(const RawField& raw, std::string_view column) {
    if (raw.quoted) return raw.text;
    if (raw.text.empty()) return std::monostate{};
    const char* first = raw.text.data();
    const char* last = first + raw.text.size();
    if (realColumn(column)) {
        double value = 0;
        [[maybe_unused]] const auto [end, error] = std::from_chars(first, last, value);
        assert(error == std::errc{} && end == last && "the sweep writes numbers from_chars reads");
        return value;
    }
    std::int64_t value = 0;
    [[maybe_unused]] const auto [end, error] = std::from_chars(first, last, value);
    assert(error == std::errc{} && end == last && "the sweep writes whole numbers in these columns");
    return value;
}

}  // namespace

support::Result<sweep::ParsedArguments> sweepOf(const std::vector<std::pair<std::string, std::string>>& options) {
    std::vector<std::string> words;
    for (const auto& [name, value] : options) {
        std::string option = name;
        std::replace(option.begin(), option.end(), '_', '-');
        if (option == "output" || option == "history" || option == "quiet" || option == "help" || option == "version")
            return support::fail(name + " is for the vorlane-sweep program; sweep() answers the rows");
        // Two words, as on the program's command line, so that a refusal names the option as the
        // program does; but a value the program would take for --help or --version anywhere
        // goes in the option's word.
        if (value == "--help" || value == "-h" || value == "--version") {
            words.push_back("--" + option + "=" + value);
        } else {
            words.push_back("--" + option);
            words.push_back(value);
        }
    }
    return sweep::parseArguments(words);
}

std::vector<std::string> rowColumns(const sweep::SweepPlan& plan) {
    std::vector<std::string> columns;
    for (RawField& field : fieldsOf(sweep::rowsHeader(plan))) columns.push_back(std::move(field.text));
    return columns;
}

support::Result<std::vector<Field>> runRow(const sweep::SweepPlan& plan, std::int64_t run) {
    const sweep::RunSetup setup = sweep::runAt(plan, run);
    const std::optional<sweep::RunResult> result = sweep::runOne(plan, setup, nullptr);
    if (!result) {
        // Built up, as the sweep builds it: GCC 12 warns wrongly of "'" + a temporary string.
        std::string error(1, '\'');
        error += plan.config->path.string();
        error += "' no longer loads as it did when the sweep started";
        return support::fail(error);
    }
    std::string line;
    sweep::appendRow(line, plan, setup, *result);
    const std::vector<std::string> columns = rowColumns(plan);
    const std::vector<RawField> raw = fieldsOf(line);
    assert(raw.size() == columns.size() && "a row has a field for every column");
    std::vector<Field> fields;
    for (std::size_t i = 0; i < raw.size(); ++i) fields.push_back(fieldOf(raw[i], columns[i]));
    return fields;
}

}  // namespace python
