/*
 * Turns the words after "plot" into a PlotArguments, stopping at the first thing wrong with a
 * message that names it. The generic reader splits the line by kPlotSyntax; parsePlotArguments
 * then checks presence, form and range and fills the result. Whether a named column exists is not
 * asked here, since that needs the CSV's header. The help text is put together from the usage
 * line, the prose and the option block.
 */
#include "sweep/PlotArguments.h"

#include "sweep/CommandLine.h"

#include <algorithm>
#include <charconv>

namespace sweep {

namespace {

// "where" stands in the first and the third list, and is the one option whose values are read
// below as a list. A new option needs its name here, its reading in parsePlotArguments and its
// line in plotOptions.
const CommandSyntax kPlotSyntax{
    {"column", "x", "y", "where", "output", "size", "title"}, {"share", "help"}, {"where"}, 1};

std::string inQuotes(std::string_view text) {
    std::string out(1, '\'');
    out += text;
    out += '\'';
    return out;
}

// "900x700" as a width and a height, each within the picture limits.
support::Result<std::pair<int, int>> sizeOf(std::string_view text) {
    const std::size_t cross = text.find('x');
    int width = 0;
    int height = 0;
    // A part counts when from_chars uses it up to its last character, so "700x2", "700 " and an
    // empty part fail, as does a number too large for int. A minus sign gets through here and
    // falls to the range check.
    const auto whole = [](std::string_view part, int& value) {
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        return !part.empty() && error == std::errc{} && end == part.data() + part.size();
    };
    if (cross == std::string_view::npos || !whole(text.substr(0, cross), width) || !whole(text.substr(cross + 1), height))
        return support::fail("--size: " + inQuotes(text) + " is not WIDTHxHEIGHT, e.g. 900x700");
    // The smaller side is held to the lower limit and the larger to the upper, which covers both
    // sides: 300x6000 passes, 299x700 and 700x6001 do not.
    if (std::min(width, height) < kMinPictureSide || std::max(width, height) > kMaxPictureSide)
        return support::fail("--size: " + std::string(text) + " is out of range (each side " + std::to_string(kMinPictureSide) +
                             " to " + std::to_string(kMaxPictureSide) + " pixels)");
    return std::make_pair(width, height);
}

// Whether two paths name one file, existing or not ("rows.csv" and "./rows.csv" do).
bool samePath(const std::filesystem::path& a, const std::filesystem::path& b) {
    // weakly_canonical resolves the part of a path that exists and tidies the rest, so an output
    // not yet made can still be compared with the input.
    std::error_code error;
    return std::filesystem::weakly_canonical(std::filesystem::absolute(a, error), error) ==
           std::filesystem::weakly_canonical(std::filesystem::absolute(b, error), error);
}

}  // namespace

support::Result<PlotArguments> parsePlotArguments(std::span<const std::string> args) {
    PlotArguments parsed;
    // Looked for in the raw words before the syntax is applied, so help is shown even when the
    // rest of the line is malformed.
    if (std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; })) {
        parsed.action = PlotArguments::Action::Help;
        return parsed;
    }
    const support::Result<CommandLine> read = readCommandLine(args, kPlotSyntax);
    if (!read) return support::fail(read.error());
    const CommandLine& line = *read;

    if (line.operands.empty()) return support::fail("the rows CSV to draw is missing");
    parsed.input = line.operands.front();
    // An option left out and one given as '' get different messages, both built from the same
    // `what`.
    const auto required = [&](std::string_view name, std::string_view what) -> support::Result<std::string> {
        const std::optional<std::string_view> value = line.value(name);
        if (!value) return support::fail("--" + std::string(name) + " is missing (" + std::string(what) + ")");
        if (value->empty()) return support::fail("--" + std::string(name) + " needs " + std::string(what));
        return std::string(*value);
    };
    support::Result<std::string> column = required("column", "the column to draw, e.g. final_alive");
    if (!column) return support::fail(column.error());
    parsed.request.column = *column;
    support::Result<std::string> x = required("x", "the parameter across, e.g. tau");
    if (!x) return support::fail(x.error());
    parsed.request.x = *x;
    if (line.has("y")) {
        support::Result<std::string> y = required("y", "the parameter up, e.g. function_type");
        if (!y) return support::fail(y.error());
        parsed.request.y = *y;
    }
    support::Result<std::string> output = required("output", "the PNG file to write");
    if (!output) return support::fail(output.error());
    parsed.output = *output;
    // Refused because the picture would take the place of the data it is drawn from.
    if (samePath(parsed.output, parsed.input)) return support::fail("--output names the CSV that is read");

    parsed.request.share = line.has("share");
    if (line.has("where")) {
        for (const std::string& item : line.options.at("where")) {
            // Split at the first '=', so "a=b=c" asks for column a with the value "b=c". An empty
            // value is allowed: "tau=" picks the runs whose tau field is empty.
            const std::size_t equals = item.find('=');
            if (equals == std::string::npos || equals == 0)
                return support::fail("--where: " + inQuotes(item) + " is not NAME=VALUE, e.g. density_alive=0.3");
            parsed.request.where.push_back({item.substr(0, equals), item.substr(equals + 1)});
        }
    }
    if (const std::optional<std::string_view> size = line.value("size")) {
        const support::Result<std::pair<int, int>> pixels = sizeOf(*size);
        if (!pixels) return support::fail(pixels.error());
        std::tie(parsed.width, parsed.height) = *pixels;
    }
    // '' is kept as a title that is set but empty, which differs from no --title at all.
    if (const std::optional<std::string_view> title = line.value("title")) parsed.title = std::string(*title);
    return parsed;
}

// The size limits and the default are written out in this text, so a change to the constants has
// to be made here as well. The block ends in a newline, and plotUsage appends its next line
// directly.
std::string plotOptions() {
    return R"(  --column NAME           the column drawn, e.g. final_excited, mean_alive, variance_rest
  --x NAME                the parameter across, e.g. theta1, tau, birth
  --y NAME                the parameter up: draws a heatmap; without it, a line over x
  --share                 divide each run's final_ or mean_ count by its rows x columns, for
                          the share of the lattice in that state
  --where NAME=VALUE      draw only the runs whose column NAME holds VALUE (numbers compare by
                          value); may be given more than once. Every parameter other than x and
                          y must have one value over the runs drawn: a sweep over more
                          parameters is refused, naming them, until they are fixed this way
  -o, --output FILE       the PNG written; required. It appears only when whole
  --size WxH              picture size in pixels, each side 300 to 6000 (default 900x700)
  --title TEXT            the picture's title (default: the column and the parameters;
                          --title '' for none)
)";
}

std::string plotUsage() {
    return "Usage: " + std::string(kPlotUsageLine) + R"(

Draws a rows CSV of vorlane-sweep (one sweep, or its shards joined) as a PNG picture: with --y a
heatmap of the column over two parameters, without it a line over one. Every point is the mean
of the runs that share its parameter values, that is of the starts; a line shows the lowest to
the highest run of each point as a band around it. Points no run reached are grey and hatched.

)" + plotOptions() + R"(  -h, --help              this text

Parameter values are sorted as numbers when they are numbers, else as text (Tolvika's birth and
survival digits), and each gets a place of its own, evenly spaced. The axes, a colour scale
(heatmap) and a legend name what is drawn, and a line under the title gives the values of the
parameters held fixed.

Examples:
  vorlane-sweep plot --column final_excited --share --x theta1 --y theta2 -o map.png rows.csv
  vorlane-sweep plot --column mean_alive --x tau --where function_type=0 -o tau.png rows.csv

Exit status: 0 when the picture was written, 2 when the command line or the CSV it names is
wrong (nothing is written), 1 when the picture could not be written.
)";
}

}  // namespace sweep
