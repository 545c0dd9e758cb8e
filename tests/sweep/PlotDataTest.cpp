// A rows CSV read back for a picture: the mean, lowest and highest run of every point, axes
// sorted as numbers or as text, points without runs kept apart from zeros, and the refusals.
#include "sweep/PlotData.h"

#include "SweepTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <sys/resource.h>

using sweep::PlotCell;
using sweep::PlotRequest;
using sweep::PlotTable;
using sweep::tabulate;

namespace {

// Tolvika runs over birth ("3", "36", and "" for B/S23) and tau (2, 4, 10), each with one to
// three starts, written in the order a join of shards gives; birth 36 at tau 10 never ran. Two
// more runs at birth 3, tau 2 start from other densities.
const std::string kRows = sweep_testing::readText(std::string(SWEEP_FIXTURES) + "/tolvika-rows.csv");

PlotTable tableOf(const std::string& csv, const PlotRequest& request) {
    const support::Result<PlotTable> table = tabulate(csv, request, "rows.csv");
    EXPECT_TRUE(table.ok()) << table.error();
    return table.ok() ? *table : PlotTable{};
}

PlotRequest withAxisBounds(PlotRequest request, int mostX, int mostY) {
    request.mostX = mostX;
    request.mostY = mostY;
    return request;
}

std::string refusalOf(const std::string& csv, const PlotRequest& request) {
    const support::Result<PlotTable> table = tabulate(csv, request, "rows.csv");
    EXPECT_FALSE(table.ok());
    return table.error();
}

TEST(PlotData, AveragesTheStartsOfEveryPointAndKeepsMissingPointsEmpty) {
    // "0.30" matches the file's 0.3 by value.
    const PlotTable table = tableOf(kRows, {"final_alive", "tau", "birth", false, {{"density_alive", "0.30"}}});
    EXPECT_EQ(table.valueName, "final_alive");
    // tau sorts as numbers (as text 10 would come first); birth is quoted text, and the empty
    // rule comes first.
    EXPECT_TRUE(table.x.numeric);
    EXPECT_EQ(table.x.labels, (std::vector<std::string>{"2", "4", "10"}));
    ASSERT_TRUE(table.y);
    EXPECT_FALSE(table.y->numeric);
    EXPECT_EQ(table.y->labels, (std::vector<std::string>{"none", "3", "36"}));
    ASSERT_EQ(table.cells.size(), 9u);

    struct Point { int tau; int birth; int starts; double mean; double min; double max; };
    const Point points[] = {
        {0, 0, 2, 2, 1, 3},    {1, 0, 1, 7, 7, 7},    {2, 0, 1, 9, 9, 9},
        {0, 1, 3, 20, 10, 30}, {1, 1, 1, 5, 5, 5},    {2, 1, 2, 42, 40, 44},
        {0, 2, 2, 60, 50, 70}, {1, 2, 3, 0, 0, 0},
    };
    for (const Point& p : points) {
        SCOPED_TRACE("tau " + table.x.labels[p.tau] + ", birth " + table.y->labels[p.birth]);
        const PlotCell& cell = table.at(p.tau, p.birth);
        EXPECT_EQ(cell.starts, p.starts);
        EXPECT_DOUBLE_EQ(cell.mean, p.mean);
        EXPECT_DOUBLE_EQ(cell.min, p.min);
        EXPECT_DOUBLE_EQ(cell.max, p.max);
    }
    // Birth 36 never ran at tau 10: no data, where birth 36 at tau 4 is a real zero.
    EXPECT_TRUE(table.at(2, 2).empty());
    EXPECT_FALSE(table.at(1, 2).empty());
    EXPECT_EQ(table.startsRange(), (std::pair<int, int>{1, 3}));

    // The parameters held fixed, in column order; the empty config is left out.
    EXPECT_EQ(table.fixed, (std::vector<std::pair<std::string, std::string>>{{"simulator", "tolvika"},
                                                                            {"medium", "memory"},
                                                                            {"rows", "10"},
                                                                            {"columns", "10"},
                                                                            {"steps", "5"},
                                                                            {"survival", "23"},
                                                                            {"function_type", "0"},
                                                                            {"density_death", "0.7"},
                                                                            {"density_alive", "0.3"}}));
}

TEST(PlotData, ALineOverOneParameterWithSharesOfTheLattice) {
    const PlotTable other = tableOf(kRows, {"final_alive", "tau", std::nullopt, true, {{"density_alive", "0.5"}}});
    EXPECT_EQ(other.valueName, "final_alive / cells");
    EXPECT_FALSE(other.y);
    ASSERT_EQ(other.x.labels, (std::vector<std::string>{"2"}));
    EXPECT_DOUBLE_EQ(other.at(0).mean, 0.91);
    EXPECT_DOUBLE_EQ(other.at(0).min, 0.90);
    EXPECT_DOUBLE_EQ(other.at(0).max, 0.92);

    const PlotTable line = tableOf(kRows, {"mean_alive", "tau", std::nullopt, false, {{"density_alive", "0.3"}, {"birth", "3"}}});
    ASSERT_EQ(line.cells.size(), 3u);
    EXPECT_DOUBLE_EQ(line.at(0).mean, 20.5);
    EXPECT_DOUBLE_EQ(line.at(1).mean, 5.5);
    EXPECT_DOUBLE_EQ(line.at(2).mean, 42.5);
    EXPECT_DOUBLE_EQ(line.at(2).min, 40.5);
}

// A configuration file's path is quoted text that may hold commas, quotes and line breaks, and a
// file edited elsewhere may end its lines in CR LF; line numbers in messages still count lines.
TEST(PlotData, QuotedFieldsAndLineEndsReadAsTheWriterMeantThem) {
    const std::string header = kRows.substr(0, kRows.find('\n'));
    const std::string path = "\"runs/a,b \"\"x\"\"\nstart.txt\"";
    const std::string row = "0,0,,\"tolvika\",\"plain\",4,4,2," + path + ",\"3\",\"23\",,,,,10,6,10,6,0,0";
    const std::string csv = header + "\r\n" + row + "\r\n" + row + "\n";
    const PlotTable table = tableOf(csv, {"final_alive", "birth", std::nullopt, false, {}});
    ASSERT_EQ(table.cells.size(), 1u);
    EXPECT_EQ(table.at(0).starts, 2);
    EXPECT_DOUBLE_EQ(table.at(0).mean, 6);
    bool sawPath = false;
    for (const auto& [name, value] : table.fixed)
        if (name == "config") sawPath = value == "runs/a,b \"x\"\nstart.txt";
    EXPECT_TRUE(sawPath);

    // The row after the two-line one starts on line 6.
    const std::string broken = csv + "0,0,1\n";
    EXPECT_NE(refusalOf(broken, {"final_alive", "birth", std::nullopt, false, {}}).find("'rows.csv' line 6: 3 fields where the header has 21"),
              std::string::npos);
}

TEST(PlotData, RefusesWithAReasonThatNamesTheProblem) {
    const std::string header = kRows.substr(0, kRows.find('\n') + 1);
    const PlotRequest byTau{"final_alive", "tau", std::nullopt, false, {{"density_alive", "0.3"}, {"birth", "3"}}};
    struct Case { std::string csv; PlotRequest request; std::string message; };
    const Case cases[] = {
        {"", byTau, "'rows.csv' is empty"},
        {header, byTau, "'rows.csv' holds no runs"},
        {"combination,start,step,death,alive\n0,0,0,3,1\n", byTau, "'rows.csv' is a sweep's history file"},
        {"a,b\n1,2\n", byTau, "'rows.csv' is not a rows file of vorlane-sweep"},
        {header + "0,0,1,\"tolvika\n", byTau, "'rows.csv' line 2: a quoted field is not closed"},
        {kRows, {"final_life", "tau", std::nullopt, false, {}}, "--column: 'rows.csv' has no column 'final_life'; its value columns are final_death,"},
        {kRows, {"final_alive", "final_death", std::nullopt, false, {}}, "--x: 'final_death' is not a parameter column of 'rows.csv'; its parameters are simulator,"},
        {kRows, {"final_alive", "tau", "tau", false, {}}, "--x and --y both name 'tau'"},
        {kRows, {"birth", "tau", std::nullopt, false, {}}, "--column birth: 'rows.csv' line 2 holds the text '3', not a number"},
        {kRows, {"config", "tau", std::nullopt, false, {}}, "--column config: 'rows.csv' line 2 holds nothing, not a number"},
        {kRows, {"variance_alive", "tau", std::nullopt, true, {}}, "--share: 'variance_alive' is not a count of cells"},
        {kRows, {"final_alive", "tau", std::nullopt, false, {{"colour", "red"}}}, "--where: 'rows.csv' has no column 'colour'"},
        {kRows, {"final_alive", "tau", std::nullopt, false, {{"tau", "3"}}}, "--where tau=3: no run in 'rows.csv' has it; its values are 2, 4, 10"},
        {kRows, {"final_alive", "tau", std::nullopt, false, {{"density_alive", "0.5"}, {"tau", "10"}}},
         "--where: no run in 'rows.csv' has all of density_alive=0.5, tau=10"},
        // Averaging over other densities or rules would mix different sweeps into one point.
        {kRows, {"final_alive", "tau", "birth", false, {}},
         "other parameters vary between the runs: density_death (0.5, 0.7), density_alive (0.3, 0.5); fix each with --where"},
        {kRows, {"final_alive", "tau", std::nullopt, false, {{"density_alive", "0.3"}}},
         "other parameters vary between the runs: birth (none, 3, 36)"},
        // Bounds met while reading, before any table is made.
        {kRows, withAxisBounds({"final_alive", "tau", "birth", false, {{"density_alive", "0.3"}}}, 2, 700),
         "too few pixels for the more than 2 values of tau across"},
        {kRows, withAxisBounds({"final_alive", "tau", "birth", false, {{"density_alive", "0.3"}}}, 900, 2),
         "too few pixels for the more than 2 values of birth up"},
        {header + "0,0,1,\"" + std::string(sweep::kLongestField, 'p') + "\"\n", byTau,
         "'rows.csv' line 2: a field of more than 16384 bytes"},
        {header + std::string(sweep::kLongestField + 1, '7') + ",0\n", byTau, "'rows.csv' line 2: a field of more than 16384 bytes"},
        // A byte that a terminal would swallow, or that ends a C string, is shown by its code.
        {header + kRows.substr(header.size(), kRows.find('\n', header.size()) + 1 - header.size()).replace(
                      kRows.find(",80,20,") - header.size(), 7, std::string(",8\0\x1b,20,", 8)),
         {"final_death", "tau", std::nullopt, false, {}}, "line 2 holds '8\\x00\\x1b', not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string refusal = refusalOf(c.csv, c.request);
        EXPECT_NE(refusal.find(c.message), std::string::npos) << refusal;
    }
}

// The data segment may grow by `bytes` from now on; allocations beyond fail.
bool limitDataGrowth(rlim_t bytes) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmData:", 0) != 0) continue;
        const rlim_t used = std::stoull(line.substr(7)) * 1024;
        const rlimit limit{used + bytes, used + bytes};
        return ::setrlimit(RLIMIT_DATA, &limit) == 0;
    }
    return false;
}

// 20,000 distinct values on each axis in 3.7 MB of rows: a table of 400 million points, some
// 13 GB, unless the values are bounded by the pixels before the table is made.
TEST(PlotData, TooManyValuesForThePictureAreRefusedBeforeATableIsMade) {
    const std::string header = kRows.substr(0, kRows.find('\n') + 1);
    std::string csv = header;
    for (int i = 0; i < 20000; ++i) {
        const std::string tau = std::to_string(i + 1);
        csv += std::to_string(i) + ",0,1,\"tolvika\",\"memory\",10,10,5,,\"" + std::to_string(i) + "\",\"23\"," + tau +
               ",0,0.7,0.3,80,20,79.5,20.5,1.5,1.5\n";
    }
    const PlotRequest request = withAxisBounds({"final_alive", "tau", "birth", false, {}}, 900, 700);
    EXPECT_EXIT(
        {
            if (!limitDataGrowth(std::size_t{256} << 20)) std::_Exit(2);
            const support::Result<PlotTable> table = tabulate(csv, request, "rows.csv");
            std::fprintf(stderr, "%s", table.error().c_str());
            std::_Exit(table.ok() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "too few pixels for the more than 700 values of birth up");
}

}  // namespace

TEST(PlotData, RepeatsAverageOverTheStartsThatFoundOneAndCountFixedPoints) {
    // Tolvika runs over tau 2 (periods 1, 1, 2), 4 (none, 6, 1) and 10 (no start repeated).
    const std::string rows = sweep_testing::readText(std::string(SWEEP_FIXTURES) + "/tolvika-cycles.csv");
    const PlotTable period = tableOf(rows, {"period", "tau", std::nullopt, false, {}});
    ASSERT_EQ(period.x.labels, (std::vector<std::string>{"2", "4", "10"}));
    EXPECT_EQ(period.at(0).starts, 3);
    EXPECT_DOUBLE_EQ(period.at(0).mean, 4.0 / 3);
    EXPECT_EQ(period.at(1).starts, 2);
    EXPECT_DOUBLE_EQ(period.at(1).mean, 3.5);
    EXPECT_TRUE(period.at(2).empty());

    const PlotTable fixed = tableOf(rows, {"fixed_point", "tau", std::nullopt, false, {}});
    EXPECT_EQ(fixed.valueName, "share of starts at a fixed point");
    const double shares[] = {2.0 / 3, 1.0 / 3, 0};
    for (int x = 0; x < 3; ++x) {
        SCOPED_TRACE(fixed.x.labels[static_cast<std::size_t>(x)]);
        EXPECT_DOUBLE_EQ(fixed.at(x).mean, shares[x]);
    }
    EXPECT_EQ(fixed.at(2).starts, 2);

    // Only a file with the columns of repeats offers them; other empty values stay refused.
    EXPECT_NE(refusalOf(kRows, {"fixed_point", "tau", std::nullopt, false, {}}).find("no column 'fixed_point'"),
              std::string::npos);
    std::string broken = rows;
    broken.replace(broken.find(",80,20,"), 7, ",80,,");
    EXPECT_NE(refusalOf(broken, {"final_alive", "tau", std::nullopt, false, {}}).find("not a number"), std::string::npos);
}
