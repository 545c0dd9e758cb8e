/*
 * Turns the text of a rows CSV into the table a line plot or heatmap is drawn from: one cell per
 * place on the axes, with the count, mean, least and greatest of the runs that fall there. The
 * header is matched against the ones the sweep's own writer produces, and the requested names are
 * checked against it before a run is read. A single pass over the records then filters the runs,
 * gathers axis values in the order met and adds each kept run to the sums of its cell. Sorting the
 * axes comes last, because a value's final place is known only when all have been met; the sums
 * are then moved from met order to sorted order. A request that cannot be drawn ends in an error
 * message and no table.
 */
#include "sweep/PlotData.h"

#include "sweep/CsvRows.h"
#include "sweep/SweepPlan.h"
#include "support/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <numeric>
#include <set>

namespace sweep {

namespace {

// The identity of a run; they tell runs apart and are neither parameters nor values.
constexpr std::size_t kFirstParameter = 3;  // after combination, start, seed
// Listed in a message about a column's values; the rest is "...".
constexpr std::size_t kValuesShown = 5;

// A text as a message shows it: a control byte, which a terminal would act on or which would
// end the message at a NUL, by its code.
std::string shown(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        // The cast matters where char is signed: a byte from 0x80 up would be negative, fail the
        // test below and index kHex out of range. As unsigned it passes through unchanged, so
        // UTF-8 text stays readable, while a line feed becomes \x0a.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            out += c;
            continue;
        }
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    return out;
}

std::string inQuotes(std::string_view text) {
    std::string out(1, '\'');
    out += shown(text);
    out += '\'';
    return out;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (const std::string& part : parts) {
        // The separator goes in once there is text before it, so a leading empty part would get
        // none; Distinct::list turns empty values into "none" before it joins them.
        if (!out.empty()) out += separator;
        out += part;
    }
    return out;
}

// One field as the file has it: the writer quotes text and leaves numbers bare.
struct Field {
    std::string text;
    bool quoted = false;
};

// The whole text must be one finite number: "1e3" gives 1000, while "12x", " 5", "+5", "inf" and
// an empty text give nothing. from_chars ignores the locale, as the writer of the numbers does.
std::optional<double> numberOf(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A quoted field is text even when it holds digits, so "5" in quotes is no number here.
std::optional<double> numberOf(const Field& field) {
    if (field.quoted) return std::nullopt;
    return numberOf(field.text);
}

// The records of a CSV text, one at a time. A quoted field may hold commas, doubled quotes and
// line breaks (a configuration file's path can). Blank lines are passed over.
class CsvRecords {
public:
    // Keeps a view, not a copy: the text must outlive the reader.
    explicit CsvRecords(std::string_view text) : text_(text) {}

    enum class Read { Record, End, Broken };

    // The next record into `fields`; on Broken, `problem` says what is wrong with it.
    Read next(std::vector<Field>& fields, std::string& problem) {
        while (at_ < text_.size() && (text_[at_] == '\n' || text_.substr(at_, 2) == "\r\n")) {
            at_ += text_[at_] == '\n' ? 1 : 2;
            ++line_;
        }
        if (at_ >= text_.size()) return Read::End;
        // Taken before the fields are read, because a quoted field with line breaks moves line_
        // on; a message then names the line where the record starts.
        recordLine_ = line_;
        fields.clear();
        while (true) {
            Field field;
            // The length limit is measured from here in bytes of the file, so quotes and doubled
            // quotes count too.
            const std::size_t fieldStart = at_;
            if (text_[at_] == '"') {
                field.quoted = true;
                ++at_;
                while (true) {
                    if (at_ >= text_.size()) {
                        problem = "a quoted field is not closed";
                        return Read::Broken;
                    }
                    // Tested on each turn, so that a quote left open in a large file stops at the
                    // limit and does not gather the rest of the file into one field.
                    if (at_ - fieldStart > kLongestField) return tooLong(problem);
                    const char c = text_[at_++];
                    if (c == '"') {
                        // Two quotes in a row stand for one inside the field: "a""b" in quotes
                        // reads as a"b. A single quote ends the field.
                        if (at_ < text_.size() && text_[at_] == '"') {
                            field.text += '"';
                            ++at_;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n') ++line_;
                    field.text += c;
                }
                // Steps over the carriage return alone, which leaves at_ on the line feed for the
                // common end of record below.
                if (text_.substr(at_, 2) == "\r\n") ++at_;
                if (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\n') {
                    problem = "a quoted field goes on after its closing quote";
                    return Read::Broken;
                }
            } else {
                // With neither comma nor line feed left, find_first_of answers npos, and the
                // minimum makes that the end of the text.
                const std::size_t end = std::min(text_.find_first_of(",\n", at_), text_.size());
                if (end - fieldStart > kLongestField) return tooLong(problem);
                field.text.assign(text_.substr(at_, end - at_));
                at_ = end;
                // The carriage return is dropped only as part of a line end or at the end of the
                // text; one before a comma stays in the field.
                if (!field.text.empty() && field.text.back() == '\r' && (at_ == text_.size() || text_[at_] == '\n'))
                    field.text.pop_back();
            }
            if (at_ - fieldStart > kLongestField) return tooLong(problem);
            fields.push_back(std::move(field));
            // The last line may lack its newline. This test also guards the read of text_[at_]
            // just below.
            if (at_ >= text_.size()) return Read::Record;
            // Consumes the comma or the line feed in either case. After a line feed at_ stands at
            // the start of the next record, which is where the next call expects it.
            if (text_[at_++] == '\n') {
                ++line_;
                return Read::Record;
            }
            // A comma at the very end of the text still ends with an empty field.
            if (at_ >= text_.size()) {
                // For "a,b," this is the third field. Going round the loop again would read text_
                // at its end.
                fields.emplace_back();
                return Read::Record;
            }
        }
    }

    static Read tooLong(std::string& problem) {
        problem = "a field of more than " + std::to_string(kLongestField) + " bytes; no field of a rows file is that long";
        return Read::Broken;
    }

    // The line on which the last record read began, from 1.
    int line() const { return recordLine_; }

private:
    std::string_view text_;
    // The next byte to read, and line_ is the line it is on. recordLine_ is 0 until a record has
    // been begun, and keeps its value when next answers End.
    std::size_t at_ = 0;
    int line_ = 1;
    int recordLine_ = 0;
};

// The distinct values of a column.
struct Distinct {
    std::string first;
    std::set<std::string, std::less<>> seen;

    // Values are told apart by their text, so 1 and 1.0 count as two here, unlike on an axis,
    // where equal numbers share a place.
    void add(const std::string& text) {
        if (seen.empty()) first = text;
        seen.insert(text);
    }
    std::size_t count() const { return seen.size(); }
    // The first few in order, numbers by value, for a message.
    std::string list() const {
        std::vector<std::string> values(seen.begin(), seen.end());
        // Sorting by value needs every nonempty text to be a number, since the comparison
        // dereferences numberOf without a test. Otherwise the set's text order stands: 2, 10 with
        // numbers alone, but 10, 2, abc with a word among them.
        if (std::all_of(values.begin(), values.end(), [](const std::string& v) { return v.empty() || numberOf(v); }))
            std::stable_sort(values.begin(), values.end(), [](const std::string& a, const std::string& b) {
                // An empty text comes before any number and is not before another empty one, which
                // keeps the order strict as the sort requires.
                return a.empty() ? !b.empty() : !b.empty() && *numberOf(a) < *numberOf(b);
            });
        std::vector<std::string> listed;
        for (std::size_t i = 0; i < values.size() && i < kValuesShown; ++i) listed.push_back(values[i].empty() ? "none" : shown(values[i]));
        return joined(listed, ", ") + (values.size() > listed.size() ? ", ..." : "");
    }
};

// The values an axis meets, in the order met, until they are sorted.
struct AxisValues {
    // From a text to its position in texts. That position is handed out once and stays valid as
    // more values come, so it can serve as a key until sortInto translates it.
    std::map<std::string, int, std::less<>> index;
    std::vector<std::string> texts;
    bool allNumbers = true;

    int add(const Field& field) {
        const auto found = index.find(field.text);
        if (found != index.end()) return found->second;
        // One nonempty value that is not a bare number makes the whole axis text. An empty one
        // does not, so a parameter that is missing from some runs can still have a numeric axis.
        if (!field.text.empty() && !numberOf(field)) allNumbers = false;
        texts.push_back(field.text);
        return index.emplace(field.text, static_cast<int>(texts.size()) - 1).first->second;
    }

    // Sorts into `axis` and answers the place of every value met there; numbers that are equal
    // written differently share one place.
    std::vector<int> sortInto(PlotAxis& axis) const {
        axis.numeric = allNumbers;
        std::vector<int> order(texts.size());
        std::iota(order.begin(), order.end(), 0);
        // Empty first, then by number or by text. The numbers can be dereferenced because
        // allNumbers has vouched for each nonempty text.
        const auto before = [&](int a, int b) {
            const std::string& ta = texts[static_cast<std::size_t>(a)];
            const std::string& tb = texts[static_cast<std::size_t>(b)];
            if (ta.empty() || tb.empty()) return ta.empty() && !tb.empty();
            if (allNumbers) return *numberOf(ta) < *numberOf(tb);
            return ta < tb;
        };
        std::sort(order.begin(), order.end(), before);
        std::vector<int> place(texts.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            const int value = order[i];
            // In sorted order, a value that its predecessor is not before must equal it, so it
            // takes the same place and adds no label. Values met as 10, 2, 2.0 give two labels and
            // the places 1, 0, 0; which of 2 and 2.0 becomes the label is not fixed, as std::sort
            // is not stable.
            if (i > 0 && !before(order[i - 1], value)) {
                place[static_cast<std::size_t>(value)] = axis.size() - 1;
                continue;
            }
            const std::string& text = texts[static_cast<std::size_t>(value)];
            axis.labels.push_back(text.empty() ? "none" : text);
            place[static_cast<std::size_t>(value)] = axis.size() - 1;
        }
        return place;
    }
};

struct Sums {
    int count = 0;
    double sum = 0;
    // The infinities let the first value set both bounds, and let a cell without values be merged
    // into another without changing its bounds.
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();

    void add(double value) {
        ++count;
        sum += value;
        min = std::min(min, value);
        max = std::max(max, value);
    }
};

// The column names of a rows file of each simulator, as the sweep writes them, with or without
// the columns of repeats.
std::vector<std::string> expectedHeader(Simulator simulator, bool cycles) {
    // Asks the CSV writer itself for the header, so that reader and writer cannot drift apart when
    // a column is added.
    SweepPlan plan;
    plan.simulator = simulator;
    plan.cycles = cycles;
    std::string line = rowsHeader(plan);
    // Drops the closing newline, which would otherwise stick to the last name. The split below
    // knows no quoting and relies on column names without commas.
    line.pop_back();
    std::vector<std::string> names;
    std::size_t from = 0;
    for (std::size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
        names.push_back(line.substr(from, comma - from));
    names.push_back(line.substr(from));
    return names;
}

support::Error tooManyValues(const std::string& name, int most, std::string_view direction) {
    // Names the limit and not the true number of values, because reading stops at the first value
    // beyond it.
    return support::fail("a picture of this size has too few pixels for the more than " + std::to_string(most) +
                         " values of " + name + " " + std::string(direction) +
                         "; make it larger with --size, or fix values with --where NAME=VALUE");
}

std::string fieldText(const Field& field) {
    if (field.text.empty()) return "nothing";
    return (field.quoted ? "the text " : "") + inQuotes(field.text);
}

}  // namespace

// Cells without runs are passed over, so a gap in a heatmap does not pull the lower bound to 0.
// With no filled cell at all the answer is 0 and 0, not the starting value of fewest.
std::pair<int, int> PlotTable::startsRange() const {
    int fewest = std::numeric_limits<int>::max();
    int most = 0;
    for (const PlotCell& cell : cells) {
        if (cell.empty()) continue;
        fewest = std::min(fewest, cell.starts);
        most = std::max(most, cell.starts);
    }
    return {most == 0 ? 0 : fewest, most};
}

support::Result<PlotTable> tabulate(std::string_view csv, const PlotRequest& request, std::string_view source) {
    const std::string file = inQuotes(source);
    const auto onLine = [&](int line) { return file + " line " + std::to_string(line) + ": "; };

    CsvRecords records(csv);
    std::vector<Field> fields;
    std::string problem;
    const CsvRecords::Read first = records.next(fields, problem);
    if (first == CsvRecords::Read::End) return support::fail(file + " is empty");
    if (first == CsvRecords::Read::Broken) return support::fail(onLine(records.line()) + problem);

    std::vector<std::string> names;
    for (const Field& field : fields) names.push_back(field.text);
    // Stays false when none of the four headers matches; the comparison that follows then fails
    // for both simulators and the file is refused.
    bool cycles = false;
    for (const Simulator simulator : {Simulator::Quendra, Simulator::Tolvika})
        for (const bool withCycles : {false, true})
            if (names == expectedHeader(simulator, withCycles)) cycles = withCycles;
    if (names != expectedHeader(Simulator::Quendra, cycles) && names != expectedHeader(Simulator::Tolvika, cycles)) {
        if (names.size() > 3 && names[0] == "combination" && names[1] == "start" && names[2] == "step")
            return support::fail(file + " is a sweep's history file; plot reads the rows file (the sweep's -o)");
        return support::fail(file + " is not a rows file of vorlane-sweep: its first line is not the rows header");
    }
    // The first final_ column divides the header: from kFirstParameter up to here are parameters,
    // from here on are values. The checks of --x and --y and the list of other parameters rest on
    // this border.
    const std::size_t firstValue =
        static_cast<std::size_t>(std::find_if(names.begin(), names.end(), [](const std::string& n) { return n.starts_with("final_"); }) -
                                 names.begin());
    const auto columnOf = [&](std::string_view name) -> std::optional<std::size_t> {
        const auto found = std::find(names.begin(), names.end(), name);
        if (found == names.end()) return std::nullopt;
        return static_cast<std::size_t>(found - names.begin());
    };
    const std::vector<std::string> parameters(names.begin() + kFirstParameter, names.begin() + static_cast<std::ptrdiff_t>(firstValue));
    std::vector<std::string> values(names.begin() + static_cast<std::ptrdiff_t>(firstValue), names.end());
    // A run reached a fixed point when its period is 1; its mean over the starts is their share.
    const bool fixedPoints = cycles && request.column == kFixedPointColumn;
    // This name is not in the header; it is computed from period. Without the columns of repeats
    // it is not offered, and asking for it ends in the refusal for an unknown column.
    if (cycles) values.emplace_back(kFixedPointColumn);
    // A run whose repeat was not found has no value in these columns; it counts for none.
    const bool repeatColumn = request.column == "transient" || request.column == "period";

    // The names asked for, checked against the header before any row is read.
    const std::optional<std::size_t> valueColumn = columnOf(fixedPoints ? "period" : request.column);
    if (!valueColumn)
        return support::fail("--column: " + file + " has no column " + inQuotes(request.column) + "; its value columns are " +
                             joined(values, ", "));
    // Refusing here also guarantees that --share never meets a column whose value may be missing,
    // so the division further down can dereference the value.
    if (request.share && !request.column.starts_with("final_") && !request.column.starts_with("mean_"))
        return support::fail("--share: " + inQuotes(request.column) +
                             " is not a count of cells; --share divides a final_ or mean_ column by rows x columns");
    const auto parameterColumn = [&](std::string_view option, const std::string& name) -> support::Result<std::size_t> {
        const std::optional<std::size_t> at = columnOf(name);
        // A name can be in the header and still be refused: the seed lies before the parameters, a
        // final_ column after them.
        if (!at || *at < kFirstParameter || *at >= firstValue)
            return support::fail("--" + std::string(option) + ": " + inQuotes(name) + " is not a parameter column of " + file +
                                 "; its parameters are " + joined(parameters, ", "));
        return *at;
    };
    const support::Result<std::size_t> xColumn = parameterColumn("x", request.x);
    if (!xColumn) return support::fail(xColumn.error());
    std::optional<std::size_t> yColumn;
    if (request.y) {
        const support::Result<std::size_t> at = parameterColumn("y", *request.y);
        if (!at) return support::fail(at.error());
        if (*at == *xColumn) return support::fail("--x and --y both name " + inQuotes(request.x) + "; a heatmap needs two parameters");
        yColumn = *at;
    }
    struct Filter {
        std::size_t column;
        // Points into the request, which outlives the filters. number is the asked value parsed
        // once, and empty if that is not a number.
        const PlotFilter* asked;
        std::optional<double> number;
        std::size_t matched = 0;
        Distinct met;
    };
    std::vector<Filter> filters;
    for (const PlotFilter& filter : request.where) {
        const std::optional<std::size_t> at = columnOf(filter.column);
        if (!at) return support::fail("--where: " + file + " has no column " + inQuotes(filter.column));
        filters.push_back({*at, &filter, numberOf(filter.value), 0, {}});
    }
    // Dereferenced without a test: the header has been matched by now, and both simulators'
    // headers must name these two columns.
    const std::size_t rowsColumn = *columnOf("rows");
    const std::size_t columnsColumn = *columnOf("columns");

    // Every other parameter must hold one value over the runs drawn.
    std::vector<std::size_t> others;
    // otherValues runs parallel to this list: entry i of both belongs to the same column.
    for (std::size_t c = kFirstParameter; c < firstValue; ++c)
        if (c != *xColumn && (!yColumn || c != *yColumn)) others.push_back(c);
    std::vector<Distinct> otherValues(others.size());

    AxisValues xValues;
    AxisValues yValues;
    // Keyed by x and y positions in the order met, since the sorted places are unknown until the
    // last run. A map keeps combinations that do not occur from taking room.
    std::map<std::pair<int, int>, Sums> sums;
    std::size_t runs = 0;
    std::size_t kept = 0;
    while (true) {
        const CsvRecords::Read read = records.next(fields, problem);
        if (read == CsvRecords::Read::End) break;
        if (read == CsvRecords::Read::Broken) return support::fail(onLine(records.line()) + problem);
        // After this check, any column index taken from the header is valid in fields.
        if (fields.size() != names.size())
            return support::fail(onLine(records.line()) + std::to_string(fields.size()) + " fields where the header has " +
                                 std::to_string(names.size()));
        ++runs;
        bool keep = true;
        // No early exit at the first mismatch: matched and met must cover every run for each
        // filter, because the message for an empty selection is made from them.
        for (Filter& filter : filters) {
            const Field& field = fields[filter.column];
            filter.met.add(field.text);
            const std::optional<double> number = numberOf(field);
            // Two numbers are compared by value, so --where p=0.10 finds a run written as 0.1.
            // When either is not a number the texts must be identical.
            const bool match = filter.number && number ? *filter.number == *number : field.text == filter.asked->value;
            if (match) ++filter.matched;
            keep = keep && match;
        }
        if (!keep) continue;
        ++kept;

        const Field& valueField = fields[*valueColumn];
        std::optional<double> value = numberOf(valueField);
        // A run without a period counts as 0, not as missing. Periods 1, 2, none and 1 become 1,
        // 0, 0 and 1, and their mean of 0.5 is the share.
        if (fixedPoints) value = value == 1.0 ? 1.0 : 0.0;
        // A bare empty field passes in the two repeat columns alone; elsewhere an empty or
        // unreadable value stops the plot, so that a mean is not quietly taken over fewer runs.
        if (!value && !(repeatColumn && valueField.text.empty() && !valueField.quoted))
            return support::fail("--column " + request.column + ": " + file + " line " + std::to_string(records.line()) +
                                 " holds " + fieldText(valueField) + ", not a number");
        // Each run is divided by its own lattice size before averaging, so runs of different sizes
        // can share a cell: 50 cells of a 10 x 20 lattice give 0.25.
        if (request.share) {
            const std::optional<double> rows = numberOf(fields[rowsColumn]);
            const std::optional<double> columns = numberOf(fields[columnsColumn]);
            if (!rows || !columns || *rows * *columns <= 0)
                return support::fail("--share: " + onLine(records.line()) + "the lattice size " + fieldText(fields[rowsColumn]) +
                                     " x " + fieldText(fields[columnsColumn]) + " is not a number of cells");
            *value /= *rows * *columns;
        }
        // Reached by kept runs only, which is why fixing a parameter with --where takes it off the
        // list of those that vary.
        for (std::size_t i = 0; i < others.size(); ++i) otherValues[i].add(fields[others[i]].text);
        const int xIndex = xValues.add(fields[*xColumn]);
        // Without a y axis all runs go to index 0, which matches the single entry that yPlace
        // starts with.
        const int yIndex = yColumn ? yValues.add(fields[*yColumn]) : 0;
        // Checked as the values come, so that no table is made for more values than can be shown.
        if (xValues.texts.size() > static_cast<std::size_t>(request.mostX))
            return tooManyValues(request.x, request.mostX, "across");
        if (yColumn && yValues.texts.size() > static_cast<std::size_t>(request.mostY))
            return tooManyValues(*request.y, request.mostY, "up");
        Sums& cell = sums[{xIndex, yIndex}];
        // A run without a value has still put its x and y on the axes. If no other run fills its
        // cell, the count stays 0 and the cell is drawn from an empty entry.
        if (value) cell.add(*value);
    }

    if (runs == 0) return support::fail(file + " holds no runs, only the header");
    if (kept == 0) {
        // A filter that no run meets by itself is the likely misspelling, so it is reported with
        // the values its column does hold. If each filter matches some run, the combination is at
        // fault and all are named.
        for (const Filter& filter : filters)
            if (filter.matched == 0)
                return support::fail("--where " + filter.asked->column + "=" + filter.asked->value + ": no run in " + file +
                                     " has it; its values are " + filter.met.list());
        std::vector<std::string> asked;
        for (const PlotFilter& filter : request.where) asked.push_back(filter.column + "=" + filter.value);
        return support::fail("--where: no run in " + file + " has all of " + joined(asked, ", "));
    }
    std::vector<std::string> varying;
    // Averaging over a parameter that varies would mix different settings in one cell, so the plot
    // is refused and the parameters are listed with a few of their values.
    for (std::size_t i = 0; i < others.size(); ++i)
        if (otherValues[i].count() > 1) varying.push_back(names[others[i]] + " (" + otherValues[i].list() + ")");
    if (!varying.empty())
        return support::fail("other parameters vary between the runs: " + joined(varying, ", ") +
                             "; fix each with --where NAME=VALUE or draw it on an axis");

    PlotTable table;
    table.valueName = fixedPoints ? "share of starts at a fixed point" : request.column + (request.share ? " / cells" : "");
    table.x.name = request.x;
    // From the position a value was met at to its sorted place on the axis.
    const std::vector<int> xPlace = xValues.sortInto(table.x);
    std::vector<int> yPlace{0};
    if (yColumn) {
        table.y.emplace();
        table.y->name = *request.y;
        yPlace = yValues.sortInto(*table.y);
    }
    // Row by row, x running fastest: with three x values, x place 2 and y place 1 is entry 5. Both
    // axes must be sorted first, since merging equal numbers can make them shorter than the lists
    // of values met.
    std::vector<Sums> merged(static_cast<std::size_t>(table.x.size()) * static_cast<std::size_t>(table.rows()));
    for (const auto& [at, cell] : sums) {
        Sums& into = merged[static_cast<std::size_t>(yPlace[static_cast<std::size_t>(at.second)]) * static_cast<std::size_t>(table.x.size()) +
                            static_cast<std::size_t>(xPlace[static_cast<std::size_t>(at.first)])];
        // Several entries land in one cell when equal numbers were written differently. Adding
        // counts and sums, not means, weighs each run alike: 1 and 2 under 0.5 with 6 under 0.50
        // give a sum of 9 over 3 runs, a mean of 3.
        into.count += cell.count;
        into.sum += cell.sum;
        into.min = std::min(into.min, cell.min);
        into.max = std::max(into.max, cell.max);
    }
    for (const Sums& cell : merged) {
        // Skips the division by a zero count and keeps the infinite bounds out of the table. The
        // entry is still added, as a cell's position tells which x and y it belongs to.
        if (cell.count == 0) {
            table.cells.emplace_back();
            continue;
        }
        table.cells.push_back({cell.count, cell.sum / cell.count, cell.min, cell.max});
    }
    for (std::size_t i = 0; i < others.size(); ++i) {
        // The check for varying parameters has left exactly one text per column, so the first is
        // the value of all kept runs. An empty one means the parameter does not apply and is not
        // listed.
        const std::string& only = otherValues[i].first;
        if (!only.empty()) table.fixed.emplace_back(names[others[i]], only);
    }
    return table;
}

support::Result<std::string> readWholeFile(const std::filesystem::path& path) {
    // The size limit goes to the reader because the text is held in memory whole; tabulate works
    // on a view of it.
    support::Result<std::string> text = support::readRegularFile(path, kLargestRowsFile);
    if (!text) return support::fail("cannot read " + inQuotes(path.string()) + ": " + text.error());
    return text;
}

}  // namespace sweep
