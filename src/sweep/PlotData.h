// PlotData: a sweep's rows CSV read back, and one of its columns averaged over the starts on a
// grid of one or two parameters, ready to be drawn. No Qt.
#pragma once

#include "support/Result.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sweep {

/// A column fixed to one value: only the runs whose field equals it are kept. Numbers compare
/// by value ("0.30" is "0.3"), other fields as text.
struct PlotFilter {
    std::string column;
    std::string value;
};

/// The value column a rows file with repeats also offers: 1 for a run that reached a fixed point
/// (period 1), else 0, so that its mean over the starts is the share that did.
inline constexpr const char* kFixedPointColumn = "fixed_point";

/// What to draw from a rows CSV.
struct PlotRequest {
    std::string column;             ///< the numbers drawn, e.g. "final_excited"
    std::string x;                  ///< the parameter across
    std::optional<std::string> y;   ///< the parameter up (a heatmap); none: a line over x
    bool share = false;             ///< each run's value divided by its rows × columns
    std::vector<PlotFilter> where;
    /// The most distinct values each axis may take: one per pixel of the picture's width and
    /// height at best. More are refused while the file is read, before any table is made.
    int mostX = std::numeric_limits<int>::max();
    int mostY = std::numeric_limits<int>::max();
};

/// The largest rows file that plot reads, and the longest field in it (a quoted path of a
/// configuration file is the longest a sweep writes).
inline constexpr std::uint64_t kLargestRowsFile = std::uint64_t{1} << 30;
inline constexpr std::size_t kLongestField = 16 * 1024;

/// One axis: the distinct values of a parameter among the runs drawn, in order. Numbers sort by
/// value; text (the quoted fields, such as Tolvika's birth digits) sorts as text. A run where the
/// parameter does not apply (its field empty) sorts first and is labelled "none".
struct PlotAxis {
    std::string name;
    std::vector<std::string> labels;
    bool numeric = false;

    int size() const { return static_cast<int>(labels.size()); }
};

/// The runs of one point of the grid: how many there were and their mean, lowest and highest
/// value. No runs means no data, which is not the same as a value of 0.
struct PlotCell {
    int starts = 0;
    double mean = 0;
    double min = 0;
    double max = 0;

    bool empty() const { return starts == 0; }
};

/// The grid to draw: one cell per value of x, or per pair of values of x and y.
struct PlotTable {
    std::string valueName;  ///< what the cells hold, e.g. "final_alive" or "final_alive / cells"
    PlotAxis x;
    std::optional<PlotAxis> y;
    /// Row-major from the first value of y: cells[yIndex * x.size() + xIndex].
    std::vector<PlotCell> cells;
    /// The other parameters, each with the one value every run drawn has (empty ones left out),
    /// in the order of the columns.
    std::vector<std::pair<std::string, std::string>> fixed;

    int rows() const { return y ? y->size() : 1; }
    const PlotCell& at(int xIndex, int yIndex = 0) const {
        return cells[static_cast<std::size_t>(yIndex) * static_cast<std::size_t>(x.size()) + static_cast<std::size_t>(xIndex)];
    }
    /// The fewest and the most starts behind a cell with data.
    std::pair<int, int> startsRange() const;
};

/// Reads `csv`, the text of a rows file that vorlane-sweep wrote (alone, or shards joined), and
/// averages `request.column` over the starts of every point of the grid. `source` names the
/// file in messages. Refused with a reason: a text that is not a rows file, a name that is not
/// a column, a value that is not a number, a filter that keeps no run, and other parameters
/// that vary between the runs kept (their average would mix different sweeps).
support::Result<PlotTable> tabulate(std::string_view csv, const PlotRequest& request, std::string_view source);

/// The whole of a regular file of at most `kLargestRowsFile` bytes, or why it cannot be read
/// (a pipe or a device such as /dev/zero is refused unread).
support::Result<std::string> readWholeFile(const std::filesystem::path& path);

}  // namespace sweep
