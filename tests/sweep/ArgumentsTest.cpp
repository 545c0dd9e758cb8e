// The sweep's command line: every bad value refused with a message that names it, and valid
// lines read into the plan they describe.
#include "sweep/Arguments.h"

#include "SweepTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using sweep::Medium;
using sweep::ParsedArguments;
using sweep::parseArguments;
using sweep_testing::planOf;
using sweep_testing::words;
using testing_support::ScratchFolder;

namespace {

// A whole line for the plain medium. Many refused lines below are this one plus an option, so the
// addition is the only thing wrong and the error has to be about it. It has no seed, starts, shard
// or output, which leaves those free to be appended; appending --steps again is how the repeated
// option is tested.
const std::string kQuendra = "--simulator quendra --rows 8 --columns 6 --steps 5 --thresholds 1:8 --densities 0.6:0.3:0.1";
// The same for the other simulator, with a rule and two densities in place of thresholds and
// three. It is needed because limits differ between the two: function type 2 is out of range for
// quendra (0 to 1), while tolvika's range runs from 0 to 2.
const std::string kTolvika = "--simulator tolvika --rows 8 --columns 6 --steps 5 --rules B3/S23 --densities 0.7:0.3";
const std::string kQuendraMemory = kQuendra + " --medium memory --tau 2 --function-type 0";

// A 2 x 3 memory file of depth 2 and a plain file, for each simulator.
const std::string kQ7WM = "Q7WM\n2 3\n2\n012\n120\n\n000\n111\n\n210\n012\n";
// Header, then rows and columns, then two rows of three cells. Unlike the memory file it has no
// depth line and no history, so a plan made from it is for the plain medium.
const std::string kQ7 = "Q7\n2 3\n012\n120\n";
// Well formed, but with the tolvika header, so that a quendra line must refuse it for its kind and
// not for a fault in its cells.
const std::string kLifelike = "LIFELIKE\n2 3\n010\n110\n";

// One refused command line. Both tables of refusals use it, and the message is searched for inside
// the error, so it must be specific enough that another mistake could not satisfy it.
struct Bad {
    std::string line;
    std::string message;  // a part of the error that names what is wrong
};

// Some lines hold more than one mistake and so also fix which is reported first: the misspelt
// simulator is named although thresholds and densities are absent too. A change in the order of
// the checks can therefore fail this test even if every line is still refused.
TEST(SweepArguments, EveryBadValueIsRefusedWithItsName) {
    // Several values sit just past a limit. 8193 x 8193 is 67125249 cells, above the 67108864 of
    // 8192 x 8192, though each side passes its own check. Seed 4294967295 with two starts needs
    // 4294967295 + 2 - 1 = 4294967296, one too many. Densities 0.6, 0.3 and 0.100000002 miss 1 by
    // only 0.000000002 and must still be refused, which bounds how much rounding may be forgiven.
    const Bad cases[] = {
        {"", "--simulator is missing"},
        {"--simulator quendre --rows 8 --columns 6 --steps 5", "'quendre' is neither quendra nor tolvika"},
        {kQuendra + " --frobnicate 3", "unknown option '--frobnicate'"},
        {kQuendra + " -x", "unexpected argument '-x'"},
        {kQuendra + " stray", "unexpected argument 'stray'"},
        {kQuendra + " --steps 7", "--steps is given twice"},
        {kQuendra + " --seed", "--seed needs a value"},
        {"--simulator quendra --rows --columns 6 --steps 5 --thresholds 1:8 --densities 1:0:0", "--rows needs a value"},
        {kQuendra + " --quiet=yes", "--quiet takes no value"},
        {kQuendra + " --medium solid", "'solid' is neither plain nor memory"},
        // Sizes and steps.
        {"--simulator quendra --columns 6 --steps 5 --thresholds 1:8 --densities 1:0:0", "--rows is missing"},
        {"--simulator quendra --rows 1 --columns 6 --steps 5 --thresholds 1:8 --densities 1:0:0", "--rows: 1 is out of range (2 to"},
        {"--simulator quendra --rows 8 --columns x6 --steps 5 --thresholds 1:8 --densities 1:0:0", "--columns: 'x6' is not a whole number"},
        {"--simulator quendra --rows 99999999999 --columns 6 --steps 5 --thresholds 1:8 --densities 1:0:0", "--rows: 99999999999 is out of range"},
        {"--simulator quendra --rows 8193 --columns 8193 --steps 5 --thresholds 1:8 --densities 1:0:0", "8193 x 8193 is more than 67108864 cells"},
        {"--simulator quendra --rows 8 --columns 6 --thresholds 1:8 --densities 1:0:0", "--steps is missing"},
        {"--simulator quendra --rows 8 --columns 6 --steps -1 --thresholds 1:8 --densities 1:0:0", "--steps: -1 is out of range (0 to 1000000000)"},
        {"--simulator quendra --rows 8 --columns 6 --steps 1e3 --thresholds 1:8 --densities 1:0:0", "--steps: '1e3' is not a whole number"},
        // Thresholds and rules.
        {"--simulator quendra --rows 8 --columns 6 --steps 5 --densities 1:0:0", "--thresholds is missing"},
        {"--simulator quendra --rows 8 --columns 6 --steps 5 --thresholds 1 --densities 1:0:0", "'1' is not a pair theta1:theta2"},
        {"--simulator quendra --rows 8 --columns 6 --steps 5 --thresholds 1:9 --densities 1:0:0", "--thresholds: 9 is out of range (0 to 8)"},
        {"--simulator quendra --rows 8 --columns 6 --steps 5 --thresholds 1:8,,2:3 --densities 1:0:0", "the list '1:8,,2:3' has an empty item"},
        {"--simulator quendra --rows 8 --columns 6 --steps 5 --thresholds 1:8,1:8 --densities 1:0:0", "--thresholds: 1:8 is listed twice"},
        {kQuendra + " --rules B3/S23", "--rules is for tolvika"},
        {"--simulator tolvika --rows 8 --columns 6 --steps 5 --thresholds 1:8 --densities 1:0", "--thresholds is for quendra"},
        {"--simulator tolvika --rows 8 --columns 6 --steps 5 --rules B3S23 --densities 1:0", "'B3S23' is not a rule like B3/S23"},
        {"--simulator tolvika --rows 8 --columns 6 --steps 5 --rules 3/23 --densities 1:0", "'3/23' is not a rule like B3/S23"},
        {"--simulator tolvika --rows 8 --columns 6 --steps 5 --rules B39/S23 --densities 1:0", "'B39/S23' holds '9'"},
        {"--simulator tolvika --rows 8 --columns 6 --steps 5 --rules B3/S2x --densities 1:0", "'B3/S2x' holds 'x'"},
        // Densities.
        {"--simulator quendra --rows 8 --columns 6 --steps 5 --thresholds 1:8", "--densities is missing"},
        {"--simulator quendra --rows 8 --columns 6 --steps 5 --thresholds 1:8 --densities 0.6:0.4", "'0.6:0.4' is not 3 densities rest:excited:refractory"},
        {"--simulator tolvika --rows 8 --columns 6 --steps 5 --rules B3/S23 --densities 0.6:0.3:0.1", "is not 2 densities death:alive"},
        {"--simulator quendra --rows 8 --columns 6 --steps 5 --thresholds 1:8 --densities 0.5:0.3:0.1", "'0.5:0.3:0.1' sums to 0.9, not 1"},
        // Sums as a person would write them, not with the rounding of their doubles, and still
        // with every digit that tells them from 1.
        {"--simulator quendra --rows 8 --columns 6 --steps 5 --thresholds 1:8 --densities 0.6:0.3:0.2", "'0.6:0.3:0.2' sums to 1.1, not 1"},
        {"--simulator quendra --rows 8 --columns 6 --steps 5 --thresholds 1:8 --densities 0.3:0.3:0.3", "'0.3:0.3:0.3' sums to 0.9, not 1"},
        {"--simulator quendra --rows 8 --columns 6 --steps 5 --thresholds 1:8 --densities 0.6:0.3:0.100000002", "sums to 1.000000002, not 1"},
        {"--simulator quendra --rows 8 --columns 6 --steps 5 --thresholds 1:8 --densities -0.1:0.6:0.5", "-0.1 is not between 0 and 1"},
        {"--simulator quendra --rows 8 --columns 6 --steps 5 --thresholds 1:8 --densities nan:0.5:0.5", "'nan' is not a number"},
        {"--simulator quendra --rows 8 --columns 6 --steps 5 --thresholds 1:8 --densities 0.6:0.3:0.1x", "'0.1x' is not a number"},
        {"--simulator quendra --rows 8 --columns 6 --steps 5 --thresholds 1:8 --densities 1:0:0,1:0:0", "1:0:0 is listed twice"},
        // Memory.
        {kQuendra + " --tau 2", "--tau applies to the memory medium only"},
        {kQuendra + " --function-type 0", "--function-type applies to the memory medium only"},
        {kQuendra + " --medium memory --function-type 0", "--tau is missing"},
        {kQuendra + " --medium memory --tau 2", "--function-type is missing"},
        {kQuendra + " --medium memory --tau 0 --function-type 0", "--tau: 0 is out of range (1 to 32)"},
        // In the order the options are listed, and so fixed: the depth, then the function type.
        {kQuendra + " --medium memory --tau 0", "--tau: 0 is out of range (1 to 32)"},
        {kQuendra + " --medium memory --tau 33 --function-type 0", "--tau: 33 is out of range (1 to 32)"},
        {kQuendra + " --medium memory --tau 4..2 --function-type 0", "the range '4..2' runs backwards"},
        {kQuendra + " --medium memory --tau 1..3,2 --function-type 0", "--tau: 2 is listed twice"},
        {kQuendra + " --medium memory --tau 2 --function-type 2", "--function-type: 2 is out of range (0 to 1)"},
        {kTolvika + " --medium memory --tau 2 --function-type 3", "--function-type: 3 is out of range (0 to 2)"},
        // Starts, shards and files.
        {kQuendra + " --starts 0", "--starts: 0 is out of range"},
        {kQuendra + " --seed 0", "--seed: 0 is out of range (1 to 4294967295)"},
        {kQuendra + " --seed 4294967295 --starts 2", "the last start's seed 4294967296 is above 4294967295"},
        {kQuendra + " --shard 2/2", "I counts from 0 and must be below N"},
        {kQuendra + " --shard 1", "'1' is not I/N"},
        {kQuendra + " --shard 0/0", "--shard: 0 is out of range"},
        {kQuendra + " --shard a/2", "--shard: 'a' is not a whole number"},
        {kQuendra + " --output=", "--output needs a file name"},
        {kQuendra + " -o rows.csv --history ./rows.csv", "--output and --history name the same file"},
    };
    for (const Bad& c : cases) {
        // Adds the command line to any failure below; otherwise a failure would show only the
        // place in the loop, which is the same for every case.
        SCOPED_TRACE(c.line);
        const auto parsed = parseArguments(words(c.line));
        EXPECT_FALSE(parsed.ok());
        // Only a part has to match, so the wording around it may change freely. A mismatch prints
        // the whole error.
        EXPECT_NE(parsed.error().find(c.message), std::string::npos) << "error: " << parsed.error();
    }
}

// The files are written first and the table is built inside the test, because the expected
// messages contain paths known only at run time. The folder must last until the loop is done,
// since the files are read while each line is parsed.
TEST(SweepArguments, BadConfigurationStartsAreRefused) {
    ScratchFolder folder;
    // Its depth is 2, which the case with --tau 3,4 relies on: a list without the file's own depth
    // leaves nothing to run.
    const std::string memory = folder.write("memory.txt", kQ7WM).string();
    const std::string plain = folder.write("plain.txt", kQ7).string();
    const std::string life = folder.write("life.txt", kLifelike).string();
    // The x is the second character of the second row, and the expected message says row 2, column
    // 2: both are counted from 1.
    const std::string broken = folder.write("broken.txt", "Q7\n2 3\n012\n1x0\n").string();
    // Nothing is written under this name, so reading it has to fail.
    const std::string missing = (folder.path() / "missing.txt").string();
    // Its size and cells are right and only the line endings are wrong, so the error must name
    // those and not complain of a stray character in a row.
    const std::string windows = folder.write("windows.txt", "Q7\r\n2 3\r\n012\r\n210\r\n").string();
    // A valid header over cells that are not: the header alone tells the kind.
    const std::string badCells = folder.write("bad-cells.txt", "Q7WM\n2 2\n1\n01\n1x\n\n01\n10\n").string();
    // Opening a pipe for reading normally waits for a writer, and none ever comes here. If the
    // kind of file were not checked without such a wait, this case would hang instead of failing.
    const std::string fifo = (folder.path() / "fifo.txt").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Has no rows, columns or densities, as the configuration file supplies them. The blank at the
    // end lets each case append its options directly.
    const std::string thresholds = "--simulator quendra --steps 5 --thresholds 1:8 ";

    // The plain file serves the options that a file already settles: size, densities, seed and
    // number of starts are refused beside it, even --rows 2, which agrees with the file. The last
    // case would write the output over the very file the sweep starts from.
    const Bad cases[] = {
        {thresholds + "--config " + missing, "--config: cannot read '" + missing + "'"},
        {thresholds + "--config " + broken,
         "'" + broken + "' is not a valid quendra configuration file (Q7 or Q7WM): Row 2 of the grid, column 2 holds the "
         "character 'x'"},
        {thresholds + "--config " + windows, "configuration file (Q7 or Q7WM): The file has Windows line endings (CR LF)"},
        {thresholds + "--config " + fifo, "--config: cannot read '" + fifo + "': It is a named pipe (FIFO), not a regular file"},
        // The cells are read last, once every cheaper mistake has been said.
        {thresholds + "--config " + badCells, "--function-type is missing"},
        {thresholds + "--config " + badCells + " --function-type 0", "history layer 1 of 1, column 2 holds the character 'x'"},
        {thresholds + "--config " + life, "'" + life + "' is a tolvika configuration file, not a quendra one"},
        {thresholds + "--config " + plain + " --rows 2", "--rows does not apply: the configuration file gives the size"},
        {thresholds + "--config " + plain + " --densities 1:0:0", "--densities does not apply"},
        {thresholds + "--config " + plain + " --seed 3", "--seed does not apply"},
        {thresholds + "--config " + plain + " --starts 3", "--starts does not apply"},
        {thresholds + "--config " + plain + " --medium memory", "is a plain file, but --medium is memory"},
        {thresholds + "--config " + memory + " --function-type 0 --tau 3,4", "has tau 2, which is not in the list 3,4"},
        {thresholds + "--config " + plain + " --output " + plain, "names the configuration file"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.line);
        const auto parsed = parseArguments(words(c.line));
        EXPECT_FALSE(parsed.ok());
        EXPECT_NE(parsed.error().find(c.message), std::string::npos) << "error: " << parsed.error();
    }
}

// Most lines here also carry something the parser refuses elsewhere, such as --steps -5, so they
// show that a request for help or the version is answered before values are judged.
TEST(SweepArguments, HelpWinsOverEverythingElseThenVersion) {
    using Action = ParsedArguments::Action;
    // With --version --help the help comes second and still wins, so the choice does not go to
    // whichever is met first.
    const std::pair<const char*, Action> cases[] = {
        {"--help", Action::Help},
        {"-h", Action::Help},
        {"--simulator nonsense --help", Action::Help},
        {"--steps -5 -h", Action::Help},
        {"--version --help", Action::Help},
        {"--version", Action::Version},
        {"--steps -5 --version", Action::Version},
    };
    for (const auto& [line, action] : cases) {
        SCOPED_TRACE(line);
        const auto parsed = parseArguments(words(line));
        // Stops the test here, because the next line reads the parsed value, which exists only on
        // success.
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        EXPECT_EQ(parsed->action, action);
    }
    // The version is not excused from the form of the options: like --quiet, it takes no value.
    EXPECT_FALSE(parseArguments(words("--version=2")).ok());
    EXPECT_NE(sweep::usage().find("--shard I/N"), std::string::npos);
}

TEST(SweepArguments, ValidLinesGiveThePlanTheyDescribe) {
    // Mixes both ways of giving a value, --simulator=quendra and --rows 8, and gives every list at
    // least two items, so that a parser keeping only the first or the last would be caught.
    const sweep::SweepPlan quendra = planOf(
        "--simulator=quendra --medium memory --rows 8 --columns 6 --steps 0 --thresholds 1:8,3:2 --tau 1..3,8 "
        "--function-type 1,0 --densities 0.6:0.3:0.1,1:0:0 --starts 4 --seed 9 --shard 2/5 -o rows.csv --quiet");
    EXPECT_EQ(quendra.medium, Medium::Memory);
    EXPECT_EQ(quendra.rows, 8);
    EXPECT_EQ(quendra.columns, 6);
    // Zero is the lowest number of steps accepted, not a sign that the option was left out.
    EXPECT_EQ(quendra.steps, 0);
    // The second pair has its larger number first: the two thresholds need not be in rising order.
    EXPECT_EQ(quendra.thresholds, (std::vector<sweep::Thresholds>{{1, 8}, {3, 2}}));
    // A range includes both ends and can stand beside single values: 1..3,8 gives 1, 2, 3 and 8.
    EXPECT_EQ(quendra.taus, (std::vector<int>{1, 2, 3, 8}));
    // The order typed is kept, not sorted.
    EXPECT_EQ(quendra.functionTypes, (std::vector<int>{1, 0}));
    // 0.6 + 0.3 + 0.1 is 1 only up to rounding in doubles.
    EXPECT_EQ(quendra.densities, (std::vector<sweep::Densities>{{0.6, 0.3, 0.1}, {1, 0, 0}}));
    EXPECT_EQ(quendra.starts, 4);
    EXPECT_EQ(quendra.seedBase, 9u);
    // Shards count from 0, so 2/5 is the third of five.
    EXPECT_EQ(quendra.shard.index, 2);
    EXPECT_EQ(quendra.shard.count, 5);
    EXPECT_EQ(quendra.output, "rows.csv");
    EXPECT_TRUE(quendra.quiet);
    // Two threshold pairs, four depths, two function types, two density sets and four starts make
    // 128 runs. The plan has shard 2/5, yet the count is that of the whole sweep, not of the
    // shard's share.
    EXPECT_EQ(sweep::runCount(quendra), 2 * 4 * 2 * 2 * 4);

    // Defaults as documented.
    const sweep::SweepPlan tolvika = planOf(
        "--simulator tolvika --rows 2 --columns 2 --steps 3 --rules B/S23,b36/s --densities 0.7:0.3,0.9:0.1");
    EXPECT_EQ(tolvika.medium, Medium::Plain);
    // Either list of digits may be empty and the letters may be small: B/S23 has no births, b36/s
    // no survivals.
    EXPECT_EQ(tolvika.rules, (std::vector<sweep::Rule>{{"", "23"}, {"36", ""}}));
    EXPECT_TRUE(tolvika.taus.empty());
    EXPECT_EQ(tolvika.starts, 1);
    EXPECT_EQ(tolvika.seedBase, 1u);
    // One shard in all, so that a sweep without --shard is not divided.
    EXPECT_EQ(tolvika.shard.count, 1);
    EXPECT_TRUE(tolvika.output.empty());
    EXPECT_FALSE(tolvika.quiet);
}

TEST(SweepArguments, AConfigurationFileGivesSizeMediumAndTau) {
    ScratchFolder folder;
    const std::string memory = folder.write("memory.txt", kQ7WM).string();
    const std::string plain = folder.write("plain.txt", kQ7).string();

    const sweep::SweepPlan fromPlain = planOf("--simulator quendra --steps 5 --thresholds 1:8 --config " + plain);
    EXPECT_EQ(fromPlain.medium, Medium::Plain);
    // The file's size line is 2 3, rows before columns. The two differ, so swapping them would
    // show.
    EXPECT_EQ(fromPlain.rows, 2);
    EXPECT_EQ(fromPlain.columns, 3);
    ASSERT_TRUE(fromPlain.config);
    // Marks a file without memory; real depths begin at 1.
    EXPECT_EQ(fromPlain.config->tau, -1);
    // The cells come from the file, so there are no random starts to give densities for.
    EXPECT_TRUE(fromPlain.densities.empty());

    // The function type has to be given, as the file holds the depth and the cells but not the
    // type. The medium is left out on purpose, to be taken from the file's header.
    const sweep::SweepPlan fromMemory =
        planOf("--simulator quendra --steps 5 --thresholds 1:8 --function-type 0,1 --config " + memory);
    EXPECT_EQ(fromMemory.medium, Medium::Memory);
    EXPECT_EQ(fromMemory.taus, std::vector<int>{2});

    // Other depths in the list are dropped, and the user is told.
    const auto listed = parseArguments(
        words("--simulator quendra --steps 5 --thresholds 1:8 --function-type 0 --tau 1..4 --medium memory --config " + memory));
    // This and the next check end the test on failure, since the plan is meaningful only for a
    // line that parsed and asks for a run.
    ASSERT_TRUE(listed.ok()) << listed.error();
    ASSERT_EQ(listed->action, ParsedArguments::Action::Run);
    // The list 1..4 contains the file's depth 2, so it is narrowed to that one; a list without it,
    // such as 3,4, is refused in the test of bad configuration starts.
    EXPECT_EQ(listed->plan.taus, std::vector<int>{2});
    // Must stop the test if it fails, because the next line reads the first note.
    ASSERT_EQ(listed->notes.size(), 1u);
    EXPECT_NE(listed->notes[0].find("only that tau is run"), std::string::npos);
}

}  // namespace
