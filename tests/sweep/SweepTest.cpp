// Sweeps run in this process: statistics against the history they summarise, shards against
// the whole, the numbering of runs, single runs repeated alone and configuration-file starts.
#include "StateBytes.h"
#include "excitable/LatticeWMemory.h"
#include "simulation/Automata.h"
#include "sweep/PopulationStats.h"
#include "sweep/Progress.h"
#include "sweep/SweepPlan.h"
#include "sweep/SweepRunner.h"
#include "support/Trace.h"

#include "SweepTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

using sweep_testing::Csv;
using sweep_testing::parseCsv;
using sweep_testing::planOf;
using sweep_testing::sweepText;
using testing_support::ScratchFolder;
using testing_support::traceOf;

namespace {

using RunKey = std::pair<std::string, std::string>;  // combination, start

// History lines of a sweep, by run.
std::map<RunKey, std::vector<std::vector<std::string>>> historyByRun(const Csv& history) {
    // Lines are keyed by their first two columns and appended in file order. The tests depend on
    // that order: entry e of a run is expected to be step e, and the last entry its final state.
    std::map<RunKey, std::vector<std::vector<std::string>>> runs;
    for (const auto& line : history.rows) runs[{line[0], line[1]}].push_back(line);
    return runs;
}

// These names do double duty: they are the state columns of the history, and with "final_",
// "mean_" or "variance_" in front they are columns of the rows. A simulator other than Quendra
// gets the two-state names.
std::vector<std::string> stateNames(const sweep::SweepPlan& plan) {
    if (plan.simulator == sweep::Simulator::Quendra) return {"rest", "excited", "refractory"};
    return {"death", "alive"};
}

// Recomputes each row's figures from the history of the same run, for both simulators with and
// without memory. The statistics are thus checked against a second, plainer calculation over the
// printed counts.
TEST(SweepStatistics, EveryRowSummarisesItsHistory) {
    // The four plans make 4, 8, 4 and 16 runs. The second, for instance, has 1 threshold pair x 2
    // tau x 2 function types x 1 density set x 2 starts.
    const char* lines[] = {
        "--simulator quendra --rows 20 --columns 24 --steps 30 --thresholds 1:8,2:3 --densities 0.6:0.3:0.1 --starts 2",
        "--simulator quendra --medium memory --rows 20 --columns 24 --steps 30 --thresholds 1:8 --tau 1,3 "
        "--function-type 0,1 --densities 0.5:0.25:0.25 --starts 2",
        "--simulator tolvika --rows 20 --columns 24 --steps 30 --rules B3/S23 --densities 0.7:0.3,0.5:0.5 --starts 2",
        "--simulator tolvika --medium memory --rows 20 --columns 24 --steps 30 --rules B3/S23,B36/S23 --tau 2,5 "
        "--function-type 0,2 --densities 0.6:0.4 --starts 2",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const sweep::SweepPlan plan = planOf(line);
        std::string historyText;
        const Csv rows = parseCsv(sweepText(plan, &historyText));
        const Csv history = parseCsv(historyText);
        const auto runs = historyByRun(history);
        ASSERT_EQ(static_cast<std::int64_t>(rows.rows.size()), sweep::runCount(plan));
        // Equal sizes, together with the lookup of each row below, rule out a history that belongs
        // to no row.
        ASSERT_EQ(runs.size(), rows.rows.size());

        const std::vector<std::string> states = stateNames(plan);
        bool anyVariance = false;
        for (std::size_t r = 0; r < rows.rows.size(); ++r) {
            const auto found = runs.find({rows.at(r, "combination"), rows.at(r, "start")});
            ASSERT_NE(found, runs.end());
            const auto& entries = found->second;
            // The starting state is recorded as step 0, so 30 steps leave 31 entries, and all 31
            // enter the mean and the variance.
            ASSERT_EQ(entries.size(), static_cast<std::size_t>(plan.steps + 1));
            for (std::size_t e = 0; e < entries.size(); ++e) {
                EXPECT_EQ(entries[e][history.column("step")], std::to_string(e));
                // Every cell is in exactly one state, so the state counts of an entry must add up
                // to the lattice, here 20 x 24 = 480.
                std::int64_t cells = 0;
                for (const std::string& state : states) cells += std::stoll(entries[e][history.column(state)]);
                EXPECT_EQ(cells, plan.cells());
            }
            for (const std::string& state : states) {
                SCOPED_TRACE(state);
                std::vector<long double> counts;
                for (const auto& entry : entries) counts.push_back(std::stold(entry[history.column(state)]));
                long double sum = 0;
                for (long double c : counts) sum += c;
                const long double mean = sum / counts.size();
                long double squares = 0;
                for (long double c : counts) squares += (c - mean) * (c - mean);
                // This is the population variance, divided by the number of entries and not by one
                // less. A single entry would therefore give 0 and no division by zero.
                const long double variance = squares / counts.size();

                EXPECT_EQ(rows.at(r, "final_" + state), entries.back()[history.column(state)]);
                // The tolerance is relative above 1 and absolute below it: a mean of 300 may be
                // off by 3e-10, one of 0.01 by 1e-12. The rows must print enough digits to meet
                // it.
                EXPECT_NEAR(rows.number(r, "mean_" + state), static_cast<double>(mean), 1e-12 * std::max(1.0L, mean));
                EXPECT_NEAR(rows.number(r, "variance_" + state), static_cast<double>(variance),
                            1e-12 * std::max(1.0L, variance));
                anyVariance = anyVariance || variance > 0;
            }
        }
        // A variance of 0 would match even if the column were never computed, so each plan must
        // have at least one state whose count changes.
        EXPECT_TRUE(anyVariance) << "every history was flat; the comparison shows little";
    }
}

// Expected values are compared exactly, so totals that lose even their last bit would fail. In the
// first case the two squares add up to 2^53 - 2^27 + 1. Twice that, less the squared sum (2^27 -
// 1)^2, is 1, and 1 / 2^2 gives the variance 0.25.
TEST(SweepStatistics, SumsStayExactForTheLargestLattices) {
    constexpr int kMaxCells = 1 << 26;
    struct Case {
        const char* what;
        std::vector<int> counts;  // repeated `times` times
        int times;
        double mean;
        double variance;
    };
    const Case cases[] = {
        // A double sum of squares would need 54 bits here and round the quarter away.
        {"two neighbouring large counts", {kMaxCells, kMaxCells - 1}, 1, kMaxCells - 0.5, 0.25},
        // The squares pass 2^64 after about 4096 entries.
        {"many large counts", {kMaxCells, kMaxCells - 2}, 5000, kMaxCells - 1.0, 1.0},
        {"a constant count", {kMaxCells}, 9000, kMaxCells, 0.0},
        {"a single entry", {7}, 1, 7.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One state is tracked, so each add passes a span of a single count and the results are
        // read at index 0.
        sweep::PopulationStats stats(1);
        for (int t = 0; t < c.times; ++t)
            for (int count : c.counts) stats.add(std::span<const int>(&count, 1));
        EXPECT_EQ(stats.entries(), static_cast<std::int64_t>(c.counts.size()) * c.times);
        // Exact equality is sound here because each expected value, such as 2^26 - 0.5, has an
        // exact double.
        EXPECT_EQ(stats.mean(0), c.mean);
        EXPECT_EQ(stats.variance(0), c.variance);
    }
}

// Splits one sweep into several numbers of shards and puts the rows together again. Nothing may be
// lost, repeated or changed by the split.
TEST(SweepShards, TheShardsTogetherAreTheWholeSweep) {
    const sweep::SweepPlan whole = planOf(
        "--simulator quendra --medium memory --rows 10 --columns 12 --steps 8 --thresholds 1:8,2:4 --tau 1,3 "
        "--function-type 1 --densities 0.5:0.3:0.2,0.8:0.1:0.1 --starts 3");
    ASSERT_EQ(sweep::runCount(whole), 24);
    const std::string wholeText = sweepText(whole);
    const Csv wholeRows = parseCsv(wholeText);

    // With 24 shards each holds a single run. With 30, shards 24 to 29 have no run at all and must
    // still print the same header.
    for (const std::int64_t count : {1, 2, 3, 5, 24, 30}) {
        SCOPED_TRACE(testing::Message() << count << " shards");
        std::vector<std::pair<std::int64_t, std::vector<std::string>>> joined;
        for (std::int64_t index = 0; index < count; ++index) {
            sweep::SweepPlan shard = whole;
            shard.shard = {index, count};
            const Csv rows = parseCsv(sweepText(shard));
            EXPECT_EQ(rows.header, wholeRows.header);
            EXPECT_EQ(static_cast<std::int64_t>(rows.rows.size()), sweep::shardRunCount(shard));
            for (const auto& row : rows.rows) {
                // The run number is rebuilt from the combination and start columns. Combination 2,
                // start 1 with 3 starts is run 2 * 3 + 1 = 7, which among 5 shards belongs to
                // shard 7 % 5 = 2.
                const std::int64_t run = std::stoll(row[0]) * whole.starts + std::stoll(row[1]);
                EXPECT_EQ(run % count, index) << "run " << run << " in the wrong shard";
                joined.emplace_back(run, row);
            }
        }
        // Shards deal out the runs in turn, so their rows come back interleaved. Sorting on the
        // numeric run restores the order of the whole sweep; sorting on the text would put run 10
        // before run 2.
        std::sort(joined.begin(), joined.end());
        std::vector<std::vector<std::string>> joinedRows;
        for (auto& [run, row] : joined) joinedRows.push_back(std::move(row));
        EXPECT_EQ(joinedRows, wholeRows.rows);
    }
}

// The start varies fastest, then densities, function type, tau and thresholds, so here a step in
// each is worth 1, 3, 6, 12 and 24 runs. Run 47 = 24 + 12 + 6 + 3 + 2 takes the last value of
// each. Changing this order would renumber combinations and move runs between shards.
TEST(SweepRuns, RunsAreNumberedAsDocumented) {
    const sweep::SweepPlan plan = planOf(
        "--simulator quendra --medium memory --rows 4 --columns 4 --steps 1 --thresholds 1:8,3:2 --tau 1,2 "
        "--function-type 0,1 --densities 0.6:0.3:0.1,1:0:0 --starts 3 --seed 9");
    // The seed is the base seed plus the start, and does not depend on the combination: runs 0 and
    // 3 both use 9, while start 2 of run 47 uses 11.
    struct Case { std::int64_t run, combination; int start; unsigned seed; int theta1, tau, type; double rest; };
    const Case cases[] = {
        {0, 0, 0, 9, 1, 1, 0, 0.6},   {1, 0, 1, 10, 1, 1, 0, 0.6},  {3, 1, 0, 9, 1, 1, 0, 1.0},
        {6, 2, 0, 9, 1, 1, 1, 0.6},   {12, 4, 0, 9, 1, 2, 0, 0.6},  {24, 8, 0, 9, 3, 1, 0, 0.6},
        {47, 15, 2, 11, 3, 2, 1, 1.0},
    };
    ASSERT_EQ(sweep::runCount(plan), 48);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "run " << c.run);
        const sweep::RunSetup run = sweep::runAt(plan, c.run);
        EXPECT_EQ(run.run, c.run);
        EXPECT_EQ(run.combination, c.combination);
        EXPECT_EQ(run.start, c.start);
        EXPECT_EQ(run.seed, c.seed);
        EXPECT_EQ(run.thresholds->theta1, c.theta1);
        EXPECT_EQ(run.tau, c.tau);
        EXPECT_EQ(run.functionType, c.type);
        EXPECT_EQ((*run.densities)[0], c.rest);
        // A Quendra run has thresholds and no rule.
        EXPECT_FALSE(run.rule);
    }
}

// The promise of --seed: any row of a sweep is the row of a sweep of that run alone.
TEST(SweepRuns, EveryRunCanBeRepeatedAlone) {
    const std::string size = "--rows 14 --columns 11 --steps 12 ";
    const sweep::SweepPlan plan = planOf("--simulator quendra --medium memory " + size +
                                         "--thresholds 1:8,2:3 --tau 2,3 --function-type 0,1 "
                                         "--densities 0.6:0.3:0.1,0.4:0.4:0.2 --starts 2 --seed 5");
    const Csv rows = parseCsv(sweepText(plan));
    ASSERT_EQ(rows.rows.size(), 32u);
    for (std::size_t r = 0; r < rows.rows.size(); ++r) {
        // The options are built from the row's printed text, so densities must be printed
        // precisely enough to parse back to values that give the same run. Without --starts the
        // new sweep has one run, and --seed takes the seed of this row, not the base seed 5.
        const std::string alone =
            "--simulator quendra --medium memory " + size + "--thresholds " + rows.at(r, "theta1") + ":" +
            rows.at(r, "theta2") + " --tau " + rows.at(r, "tau") + " --function-type " + rows.at(r, "function_type") +
            " --densities " + rows.at(r, "density_rest") + ":" + rows.at(r, "density_excited") + ":" +
            rows.at(r, "density_refractory") + " --seed " + rows.at(r, "seed");
        SCOPED_TRACE(alone);
        const Csv single = parseCsv(sweepText(planOf(alone)));
        ASSERT_EQ(single.rows.size(), 1u);
        // Only the columns from the first result onwards can be compared. Those before it include
        // the run's place in its sweep: the last row is combination 15, start 1, but alone it is
        // combination 0, start 0.
        const std::size_t firstResult = rows.column("final_rest");
        EXPECT_EQ(std::vector<std::string>(single.rows[0].begin() + static_cast<std::ptrdiff_t>(firstResult),
                                           single.rows[0].end()),
                  std::vector<std::string>(rows.rows[r].begin() + static_cast<std::ptrdiff_t>(firstResult),
                                           rows.rows[r].end()));
    }
}

// The lattice size comes from the file and nothing is drawn at random, so each threshold pair gets
// one start, and the seed and density columns stay empty.
TEST(SweepConfigurationStart, EveryRunStartsFromThePlainFile) {
    ScratchFolder folder;
    // One excited cell on a 3 x 3 torus, where every other cell is its neighbour.
    const std::string path = folder.write("spark.txt", "Q7\n3 3\n000\n010\n000\n").string();
    const sweep::SweepPlan plan = planOf("--simulator quendra --steps 4 --thresholds 1:8,2:8 --config " + path);
    std::string historyText;
    const Csv rows = parseCsv(sweepText(plan, &historyText));
    const Csv history = parseCsv(historyText);

    ASSERT_EQ(rows.rows.size(), 2u);
    for (std::size_t r = 0; r < 2; ++r) {
        EXPECT_EQ(rows.at(r, "start"), "0");
        EXPECT_EQ(rows.at(r, "seed"), "");
        EXPECT_EQ(rows.at(r, "config"), path);
        EXPECT_EQ(rows.at(r, "rows"), "3");
        EXPECT_EQ(rows.at(r, "columns"), "3");
        EXPECT_EQ(rows.at(r, "medium"), "plain");
        EXPECT_EQ(rows.at(r, "tau"), "");
        EXPECT_EQ(rows.at(r, "density_rest"), "");
    }
    // With theta1 1 the ring fires once; with 2 nothing fires.
    const std::vector<std::vector<std::string>> expected = {
        {"0", "0", "0", "8", "1", "0"}, {"0", "0", "1", "0", "8", "1"}, {"0", "0", "2", "1", "0", "8"},
        {"0", "0", "3", "9", "0", "0"}, {"0", "0", "4", "9", "0", "0"},
        {"1", "0", "0", "8", "1", "0"}, {"1", "0", "1", "8", "0", "1"}, {"1", "0", "2", "9", "0", "0"},
        {"1", "0", "3", "9", "0", "0"}, {"1", "0", "4", "9", "0", "0"},
    };
    // Columns are combination, start, step, rest, excited and refractory. With theta1 1, all eight
    // resting cells see one excited neighbour and fire at step 1 while the centre turns
    // refractory. At step 2 they are refractory and the centre rests, and from step 3 all nine
    // rest.
    EXPECT_EQ(history.rows, expected);
    // The five entries, step 0 included, give (1 + 8 + 0 + 0 + 0) / 5 = 1.8 excited cells, and in
    // the second run one refractory cell in five entries gives 0.2. The comparison is on text, so
    // the shortest form must be printed.
    EXPECT_EQ(rows.at(0, "mean_excited"), "1.8");
    EXPECT_EQ(rows.at(1, "mean_refractory"), "0.2");
}

TEST(SweepConfigurationStart, AMemoryFileBringsItsHistory) {
    ScratchFolder folder;
    // Alive, alive, then dead: the more frequent state is alive, the less frequent dead.
    const std::string path = folder.write("memory.txt",
                                          "LIFELIKEWM\n4 4\n3\n1111\n1111\n1111\n1111\n\n1111\n1111\n1111\n1111\n\n"
                                          "0000\n0000\n0000\n0000\n\n0000\n0000\n0000\n0000\n")
                                 .string();
    // Nothing is born and everything survives, so the memory alone decides.
    const sweep::SweepPlan plan =
        planOf("--simulator tolvika --steps 1 --rules B/S012345678 --function-type 0,1 --tau 2,3 --config " + path);
    const Csv rows = parseCsv(sweepText(plan));
    // Two tau values and two function types are listed, yet only two rows come out: the file's
    // depth of 3 settles tau, and the listed 2 adds no run.
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.at(0, "function_type"), "0");
    EXPECT_EQ(rows.at(0, "tau"), "3");
    EXPECT_EQ(rows.at(0, "medium"), "memory");
    // Type 0 takes the most frequent remembered state, so each cell counts as alive and survives:
    // 4 x 4 = 16. Type 1 takes the least frequent, dead, and with no births allowed the lattice
    // stays empty.
    EXPECT_EQ(rows.at(0, "final_alive"), "16");
    EXPECT_EQ(rows.at(1, "function_type"), "1");
    EXPECT_EQ(rows.at(1, "final_alive"), "0");
}

// A plan holds what the file said when it was made, and the sweep loads the file again. A
// different size, a different memory depth and an unreadable cell must all end in the same error.
TEST(SweepConfigurationStart, AFileChangedSinceThePlanStopsTheSweep) {
    ScratchFolder folder;
    struct Case { const char* why; const char* options; const char* file; const char* changed; };
    const Case cases[] = {
        {"another size", "--simulator quendra --steps 2 --thresholds 1:8", "Q7\n3 3\n000\n010\n000\n",
         "Q7\n3 4\n0000\n0100\n0000\n"},
        {"another depth", "--simulator tolvika --steps 2 --rules B3/S23 --function-type 0",
         "LIFELIKEWM\n2 3\n2\n010\n001\n\n110\n001\n\n101\n011\n", "LIFELIKEWM\n2 3\n1\n010\n001\n\n101\n011\n"},
        {"no longer a file", "--simulator quendra --steps 2 --thresholds 1:8", "Q7\n3 3\n000\n010\n000\n",
         "Q7\n3 3\n000\n0x0\n000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.write("start.txt", c.file).string();
        // The plan has to be made between the two writes to the same path, since it must see the
        // first contents and the sweep the second.
        const sweep::SweepPlan plan = planOf(std::string(c.options) + " --config " + path);
        folder.write("start.txt", c.changed);

        support::setTraceEnabled(false);  // as in the program
        char* buffer = nullptr;
        std::size_t size = 0;
        std::FILE* rows = ::open_memstream(&buffer, &size);
        const auto error = sweep::runSweep(plan, {rows, nullptr, nullptr});
        // The stream's buffer and size are only sure to be current after a flush or close, so the
        // text is copied after fclose. The buffer then belongs to the caller and is released with
        // free.
        std::fclose(rows);
        const std::string text(buffer, size);
        std::free(buffer);
        EXPECT_EQ(error.error(), "'" + path + "' no longer loads as it did when the sweep started");
        EXPECT_EQ(testing_support::lineCount(text), 1) << text;  // the header, no row
    }
}

// The switch is shared by the whole process, so its earlier setting is kept and put back at the
// end. The checks are EXPECT and not ASSERT, so a failed one still reaches that last line.
TEST(SweepTraceSwitch, SilencesTheLatticesTraceLines) {
    const bool was = support::traceEnabled();
    auto build = [] {
        excitable::LatticeWMemory lattice;
        lattice.setDimensions(3, 3, 2);
    };
    // The line must first be seen with the trace on; otherwise the empty text afterwards would
    // prove nothing.
    support::setTraceEnabled(true);
    EXPECT_NE(traceOf(build).find("Calculando funcion de memoria"), std::string::npos);
    support::setTraceEnabled(false);
    EXPECT_EQ(traceOf(build), "");
    support::setTraceEnabled(was);
}

TEST(SweepProgress, TheLineShowsShareRunsAndTimeLeft) {
    struct Case { std::int64_t done, total, runsDone, runs; double elapsed; const char* line; };
    // Time left is elapsed * (total - done) / done: 60 s for 25 of 100 leaves 60 * 75 / 25 = 180
    // s, or 3m00s. With nothing done there is no rate to use, hence "estimating". The bar has 30
    // places and rounds down, so 25% fills 7 and not 7.5.
    const Case cases[] = {
        {0, 100, 0, 4, 0.0, "[..............................]   0.0%  run 0/4  estimating"},
        {50, 100, 2, 4, 10.0, "[###############...............]  50.0%  run 2/4  10s left"},
        {25, 100, 1, 4, 60.0, "[#######.......................]  25.0%  run 1/4  3m00s left"},
        {1, 1000, 0, 1, 10.0, "[..............................]   0.1%  run 0/1  2h46m left"},
        {100, 100, 4, 4, 65.0, "[##############################] 100.0%  run 4/4  done in 1m05s"},
    };
    for (const Case& c : cases) EXPECT_EQ(sweep::Progress::line(c.done, c.total, c.runsDone, c.runs, c.elapsed), c.line);
}

}  // namespace

// Checks the transient and period columns by replaying each run and remembering every state it
// passes through. The next state follows from the present one alone, so the first state to come
// back fixes the whole cycle.
TEST(SweepCycles, EachRowEndsInTheFirstRepeatOfItsRun) {
    const int steps = 150;
    const std::string common = "--simulator tolvika --rows 7 --columns 6 --steps " + std::to_string(steps) +
                               " --rules B3/S23,B36/S23 --densities 0.7:0.3,0.5:0.5 --starts 4 --cycles";
    for (const std::string medium : {"--medium plain", "--medium memory --tau 1,3,5 --function-type 0,1,2"}) {
        SCOPED_TRACE(medium);
        const Csv rows = parseCsv(sweepText(planOf(common + " " + medium)));
        ASSERT_EQ(rows.header.back(), "period");
        ASSERT_EQ(rows.header[rows.header.size() - 2], "transient");
        int repeated = 0;
        for (std::size_t r = 0; r < rows.rows.size(); ++r) {
            SCOPED_TRACE("row " + std::to_string(r));
            // The run again, keeping every state: the first that comes again.
            simulation::LifeSimulation sim;
            const simulation::LifeLike::Rule rule{rows.at(r, "birth"), rows.at(r, "survival")};
            const std::array<double, 2> densities{rows.number(r, "density_death"), rows.number(r, "density_alive")};
            const auto seed = static_cast<unsigned>(rows.number(r, "seed"));
            // The replay must start exactly as the sweep did, so rule, densities and seed are read
            // from the row, and an empty tau means a run without memory. The start calls take
            // columns before rows: 6, 7 for a plan of 7 rows and 6 columns. traceOf also keeps
            // their trace lines out of the test's output.
            traceOf([&] {
                if (rows.at(r, "tau").empty())
                    sim.startRandom(6, 7, rule, densities, seed);
                else
                    sim.startRandomWithMemory(6, 7, static_cast<int>(rows.number(r, "tau")),
                                              static_cast<int>(rows.number(r, "function_type")), rule, densities, seed);
            });
            // Maps each state to the step at which it was first seen, with the start as step 0.
            std::map<std::string, int> seen{{testing_support::stateBytes(sim), 0}};
            std::optional<std::pair<int, int>> first;
            for (int step = 1; step <= steps && !first; ++step) {
                sim.step();
                // emplace leaves an existing entry alone, so on a repeat it still holds the
                // earlier step. A state seen at step 12 and again at 14 gives transient 12 and
                // period 2.
                const auto [at, fresh] = seen.emplace(testing_support::stateBytes(sim), step);
                if (!fresh) first = std::pair{at->second, step - at->second};
            }
            if (rows.at(r, "period").empty()) {
                // Confirmed by the last step whenever a repeat lies well within it.
                if (first) {
                    // A missing period is accepted only when the repeat came too late to confirm.
                    // With 150 steps, transient 40 and period 2 give 2 * 41 + 2 = 84, so the row
                    // must report it; transient 80 gives 164 and may stay empty.
                    EXPECT_GT(2 * std::max(first->first + 1, first->second) + first->second, steps);
                }
                EXPECT_EQ(rows.at(r, "transient"), "");
                continue;
            }
            ++repeated;
            ASSERT_TRUE(first) << "a repeat in the row that keeping every state does not find";
            EXPECT_EQ(rows.number(r, "transient"), first->first);
            EXPECT_EQ(rows.number(r, "period"), first->second);
        }
        // Rows with an empty period are checked only loosely, so more than half must report a
        // repeat for the test to carry weight.
        EXPECT_GT(repeated, static_cast<int>(rows.rows.size()) / 2);
    }
}
