#include "patterns/Rle.h"

#include "automata/Limits.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <climits>
#include <cstdint>
#include <vector>

namespace patterns {
namespace {

// Hands out the lines of a text whatever its line ends: LF, CR LF or a lone CR.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}

    bool next(std::string_view& line) {
        if (position_ >= text_.size()) return false;
        const std::size_t end = text_.find_first_of("\r\n", position_);
        if (end == std::string_view::npos) {
            line = text_.substr(position_);
            position_ = text_.size();
            return true;
        }
        line = text_.substr(position_, end - position_);
        const bool crlf = text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n';
        position_ = end + (crlf ? 2 : 1);
        return true;
    }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

// Line ends never reach here: `Lines` has cut them off.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool isCommentOrBlank(std::string_view line) {
    line = trim(line);
    return line.empty() || line.front() == '#';
}

// The refusal of a stray character, shown as itself when printable and by its code otherwise.
std::string unexpected(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > ' ' && byte < 0x7f) return std::string("The pattern has the unexpected character '") + c + "'.";
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("The pattern has the unexpected byte 0x") + kHex[byte >> 4] + kHex[byte & 15] + ".";
}

struct Header {
    int columns = 0;
    int rows = 0;
    std::string rule;
};

// "x = W, y = H[, rule = R]" with or without spaces. The rule runs to the end of the line
// because its bounded-grid suffix holds a comma of its own (":T100,80"). Fields that other
// programs add are skipped. Answers the reason when the line is refused.
std::string parseHeader(std::string_view line, Header& header) {
    if (line.find('=') == std::string_view::npos)
        return "The pattern has no header line \"x = <width>, y = <height>\".";
    const std::string malformed =
        "The header line is malformed; it should read \"x = <width>, y = <height>, rule = <rule>\".";
    std::optional<int> sizes[2];  // x, y
    bool ruleSeen = false;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < line.size() && isBlank(line[i])) ++i;
    };
    while (true) {
        skipBlanks();
        const std::size_t keyStart = i;
        while (i < line.size() && isLetter(line[i])) ++i;
        const std::string_view key = line.substr(keyStart, i - keyStart);
        skipBlanks();
        if (key.empty() || i == line.size() || line[i] != '=') return malformed;
        ++i;
        skipBlanks();
        if (key == "rule") {
            if (ruleSeen) return malformed;
            ruleSeen = true;
            std::string_view rule = line.substr(i);
            rule = rule.substr(0, rule.find(':'));
            header.rule = std::string(trim(rule));
            break;
        }
        if (key == "x" || key == "y") {
            const bool isX = key == "x";
            std::optional<int>& size = sizes[isX ? 0 : 1];
            if (size) return malformed;
            bool negative = false;
            if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
            const std::size_t digitsStart = i;
            std::int64_t value = 0;
            while (i < line.size() && isDigit(line[i])) {
                // Stop adding once past an int, so that no run of digits can overflow.
                if (value <= INT_MAX) value = value * 10 + (line[i] - '0');
                ++i;
            }
            if (i == digitsStart) return malformed;
            const char* name = isX ? "width x" : "height y";
            if (negative || value == 0)
                return std::string("The header's ") + name + " must be a positive whole number.";
            if (value > INT_MAX) return std::string("The header's ") + name + " is too large.";
            size = static_cast<int>(value);
        } else {
            while (i < line.size() && line[i] != ',') ++i;
        }
        skipBlanks();
        if (i == line.size()) break;
        if (line[i] != ',') return malformed;
        ++i;
    }
    if (!sizes[0]) return "The header gives no width x.";
    if (!sizes[1]) return "The header gives no height y.";
    header.columns = *sizes[0];
    header.rows = *sizes[1];
    if (std::int64_t{header.columns} * header.rows > automata::kMaxCells)
        return "The pattern's size " + std::to_string(header.columns) + " x " + std::to_string(header.rows) +
               " is more than the " + std::to_string(automata::kMaxCells) + " cells a lattice may have.";
    return {};
}

// A stretch of non-zero cells, kept until the whole body has been checked so that the grid is
// only allocated for a pattern that will be returned.
struct Run {
    int row;
    int column;
    int length;
    automata::Cell state;
};

// The cell codes of the body, or the reason it is refused.
std::string parseBody(Lines& lines, const Header& header, int states, std::vector<Run>& runs) {
    std::int64_t count = 0;
    bool counting = false;
    int row = 0;
    int column = 0;
    std::string_view line;
    while (lines.next(line)) {
        if (isCommentOrBlank(line)) continue;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (isBlank(c)) continue;
            if (isDigit(c)) {
                count = count * 10 + (c - '0');
                counting = true;
                if (count > INT_MAX) return "A run count in the pattern is too large.";
                continue;
            }
            if (c == '!') {
                if (counting) return "A run count in the pattern stands before '!' instead of a cell or '$'.";
                return {};  // whatever follows is not part of the pattern
            }
            if (counting && count == 0) return "The pattern has a run count of 0.";
            const int length = counting ? static_cast<int>(count) : 1;
            count = 0;
            counting = false;
            if (c == '$') {
                // Row ends past the bottom edge are harmless unless a cell follows them.
                row = static_cast<int>(std::min<std::int64_t>(std::int64_t{row} + length, header.rows));
                column = 0;
                continue;
            }
            int state;
            if (c == 'b' || c == '.') {
                state = 0;
            } else if (c == 'o') {
                state = 1;
            } else if (c >= 'A' && c <= 'X') {
                state = c - 'A' + 1;
            } else if (c >= 'p' && c <= 'y') {
                // Two-letter states (25 and up) of many-state rules.
                std::string cell(1, c);
                if (i + 1 < line.size() && line[i + 1] >= 'A' && line[i + 1] <= 'X') cell += line[i + 1];
                return "The pattern has the cell '" + cell + "', which is not one of its " +
                       std::to_string(states) + " states.";
            } else {
                return unexpected(c);
            }
            if (state >= states)
                return std::string("The pattern has the cell '") + c + "', which is not one of its " +
                       std::to_string(states) + " states.";
            if (row >= header.rows)
                return "The pattern has more rows than its height y = " + std::to_string(header.rows) + ".";
            if (std::int64_t{column} + length > header.columns)
                return "The pattern's rows are longer than its width x = " + std::to_string(header.columns) + ".";
            if (state != 0) runs.push_back({row, column, length, static_cast<automata::Cell>(state)});
            column += length;
        }
    }
    // Golly reads a text cut off before its '!' as far as it goes; so do we.
    if (counting) return "The pattern ends with a run count that has no cell or '$' after it.";
    return {};
}

// Appends run items to a body, starting a new line before an item that would pass the limit,
// so that no item is ever split.
class BodyWriter {
public:
    explicit BodyWriter(std::string& out) : out_(out) {}

    void put(std::int64_t count, char tag) {
        char item[24];
        char* end = item;
        if (count > 1) end = std::to_chars(item, item + sizeof item - 1, count).ptr;
        *end++ = tag;
        const auto length = static_cast<std::size_t>(end - item);
        if (lineLength_ + length > kRleLineLength) {
            out_ += '\n';
            lineLength_ = 0;
        }
        out_.append(item, length);
        lineLength_ += length;
    }

private:
    std::string& out_;
    std::size_t lineLength_ = 0;
};

}  // namespace

support::Result<RleSize> readRleSize(std::string_view text) {
    const std::size_t mark = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;  // a UTF-8 byte order mark
    Lines lines(text.substr(mark));
    std::string_view line;
    bool found = false;
    while (!found && lines.next(line)) found = !isCommentOrBlank(line);
    if (!found) return support::fail("The pattern has no header line \"x = <width>, y = <height>\".");
    Header header;
    if (std::string error = parseHeader(line, header); !error.empty()) return support::fail(std::move(error));
    const std::size_t end = static_cast<std::size_t>(line.data() + line.size() - text.data());
    return RleSize{header.columns, header.rows, end};
}

std::size_t rleTextBound(const RleSize& size) {
    const std::uint64_t cells = static_cast<std::uint64_t>(size.columns) * static_cast<std::uint64_t>(size.rows);
    return size.headerEnd + 2 * (cells + static_cast<std::uint64_t>(size.rows)) + kRleCommentAllowance;
}

support::Result<RlePattern> readRle(std::string_view text, int states) {
    assert((states == 2 || states == 3) && "patterns are read for Life-like or excitable rules");
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a UTF-8 byte order mark
    Lines lines(text);
    std::string_view line;
    bool found = false;
    while (!found && lines.next(line)) found = !isCommentOrBlank(line);
    if (!found) return support::fail("The pattern has no header line \"x = <width>, y = <height>\".");
    Header header;
    if (std::string error = parseHeader(line, header); !error.empty()) return support::fail(std::move(error));
    std::vector<Run> runs;
    if (std::string error = parseBody(lines, header, states, runs); !error.empty())
        return support::fail(std::move(error));

    RlePattern pattern{automata::Grid(header.columns, header.rows), std::move(header.rule)};
    for (const Run& run : runs) std::fill_n(pattern.cells[run.row] + run.column, run.length, run.state);
    return pattern;
}

std::string writeRle(const automata::Grid& grid, std::string_view rule, int states,
                     std::span<const std::string> comments) {
    assert((states == 2 || states == 3) && "patterns are written for Life-like or excitable rules");
    assert(grid.columns() > 0 && grid.rows() > 0 && "a pattern file holds at least one cell");
    const std::string columns = std::to_string(grid.columns());
    const std::string rows = std::to_string(grid.rows());
    std::string out;
    for (const std::string& comment : comments) {
        out += "#C ";
        for (const char c : comment) out += c == '\n' || c == '\r' ? ' ' : c;
        out += '\n';
    }
    out += "x = " + columns + ", y = " + rows;
    rule = trim(rule.substr(0, rule.find(':')));
    if (!rule.empty()) out.append(", rule = ").append(rule).append(":T" + columns + "," + rows);
    out += '\n';

    const char* const tags = states == 2 ? "bo" : ".AB";
    const int top = states == 2 ? 1 : 2;
    BodyWriter body(out);
    std::int64_t rowEnds = 0;  // held back so that empty rows merge and trailing ones vanish
    for (int r = 0; r < grid.rows(); ++r) {
        if (r > 0) ++rowEnds;
        const std::span<const automata::Cell> row = grid.row(r);
        std::size_t end = row.size();
        while (end > 0 && row[end - 1] == 0) --end;
        if (end == 0) continue;
        if (rowEnds > 0) body.put(rowEnds, '$');
        rowEnds = 0;
        for (std::size_t c = 0; c < end;) {
            const automata::Cell state = row[c];
            assert(state >= 0 && state <= top && "a cell code outside the pattern's states");
            std::size_t run = 1;
            while (c + run < end && row[c + run] == state) ++run;
            body.put(static_cast<std::int64_t>(run), tags[std::clamp<int>(state, 0, top)]);
            c += run;
        }
    }
    body.put(1, '!');
    out += '\n';
    return out;
}

}  // namespace patterns
