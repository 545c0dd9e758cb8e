// Starts of a session: random and from a file, alone or compared; the record of the last start,
// Same start, and the texts of exports made from them; a refused start; Clear.
#include "SessionTraits.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using session_testing::csvOfLists;
using testing_support::rowsOf;
using testing_support::ScratchFolder;
using testing_support::traceOf;

namespace {

template <class A>
class Starts : public session_testing::SessionTest<A> {};

TYPED_TEST_SUITE(Starts, session_testing::Automata);

// A session at opening has nothing to repeat or export.
TYPED_TEST(Starts, NothingIsRecordedBeforeTheFirstStart) {
    EXPECT_EQ(this->session_.state(), session::RunState::Idle);
    EXPECT_FALSE(this->session_.hasLattice());
    EXPECT_FALSE(this->session_.lastStart());
    EXPECT_FALSE(this->session_.canStartAgain());
    EXPECT_EQ(this->session_.startLines("# "), "");
    EXPECT_TRUE(this->session_.patternComments().empty());
}

TYPED_TEST(Starts, ARandomStartIsRecordedForSameStartAndTheExports) {
    using T = typename TestFixture::T;
    const struct {
        const char* name;
        std::optional<unsigned> seed;
        bool memory;
        std::string how;
        std::string medium;
        bool again;
    } cases[] = {
        {"seeded", 42u, false, "random, seed 42", T::kPlainWords, true},
        {"largest seed", 4294967295u, false, "random, seed 4294967295", T::kPlainWords, true},
        {"unseeded, with memory", std::nullopt, true, "random, no seed (the sequence every launch repeats)",
         T::kMemoryWords, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        typename TestFixture::Session s{T::kFlat, T::kIsometric};
        this->startRandom(s, this->single(c.memory ? this->memory() : this->plain()), 20, 15, c.seed);
        const auto started = rowsOf(s.grid(0));
        ASSERT_TRUE(s.lastStart());
        EXPECT_FALSE(s.lastStart()->fromFile);
        EXPECT_EQ(s.lastStart()->seed, c.seed);
        EXPECT_EQ(s.canStartAgain(), c.again);
        EXPECT_FALSE(s.comparing());
        EXPECT_TRUE(s.damage().empty()) << "a run alone keeps no damage curve";

        const std::string settings = "20 x 15 cells, " + c.medium + ", " + T::kDensityWords;
        EXPECT_EQ(s.startLines("# "), "# start: " + c.how + "\n# settings: " + settings + "\n");
        EXPECT_EQ(s.patternComments(), (std::vector<std::string>{"start: " + c.how, "settings: " + settings}));

        this->advance(s, 7);
        const std::string csv = s.historyCsv();
        EXPECT_EQ(csv.substr(0, csv.find('\n')), T::kHeader);
        EXPECT_EQ(testing_support::lineCount(csv), 1 + 8) << "a row for step 0 and one per step";
        EXPECT_EQ(csv, csvOfLists(s, T::kHeader));

        // Same start: the recorded seed draws the start's cells again.
        if (c.seed) {
            this->startRandom(s, this->single(), 20, 15, s.lastStart()->seed);
            EXPECT_EQ(rowsOf(s.grid(0)), started);
            EXPECT_EQ(s.step(), 0);
        }
    }
}

TYPED_TEST(Starts, AComparedRandomStartExportsBothSidesAndTheDamage) {
    using T = typename TestFixture::T;
    typename TestFixture::Session& s = this->session_;
    this->startRandom(s, this->compared(this->plain(), this->memory()), 24, 18, 9u);
    ASSERT_TRUE(s.comparing());
    EXPECT_EQ(s.sides(), 2);
    EXPECT_EQ(rowsOf(s.grid(1)), rowsOf(s.grid(0))) << "both sides draw from the seed alike";
    EXPECT_EQ(s.damage(), std::vector<double>{0});
    EXPECT_EQ(s.startLines("# "), std::string("# start: random, seed 9\n# settings: 24 x 18 cells, ") +
                                      T::kPlainWords + ", " + T::kDensityWords + "\n# compared with: " +
                                      T::kMemoryWords + "\n");
    EXPECT_EQ(s.settings(1, true), T::kBriefMemoryWords);

    this->advance(s, 12);
    ASSERT_EQ(s.damage().size(), s.simulation(0).history(0).size());
    ASSERT_EQ(s.damage().size(), s.simulation(1).history(0).size());
    EXPECT_EQ(s.damage().back(), static_cast<double>(s.differingCells()));
    EXPECT_GT(s.differingCells(), 0u) << "a memory parts from a plain medium within 12 steps";
    const std::string csv = s.historyCsv();
    EXPECT_EQ(csv.substr(0, csv.find('\n')), T::kComparedHeader);
    EXPECT_EQ(testing_support::lineCount(csv), 1 + 13);
    EXPECT_EQ(csv, csvOfLists(s, T::kComparedHeader));
    EXPECT_NE(s.counterWords(0), s.counterWords(1)) << "each side's counters, once they part";
}

TYPED_TEST(Starts, AFileStartIsRecordedAndCanBeRepeated) {
    using T = typename TestFixture::T;
    ScratchFolder folder;
    const struct {
        const char* name;
        bool comparing;
        std::string compared;
    } cases[] = {{"alone", false, ""}, {"compared", true, std::string("# compared with: ") + T::kMemoryWords + "\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        typename TestFixture::Session s{T::kFlat, T::kIsometric};
        const auto choice = c.comparing ? this->compared(this->plain(), this->memory()) : this->single();
        ASSERT_TRUE(this->startFromFile(s, this->fileContent(folder, "start.txt"), choice, "start.txt").ok());
        EXPECT_EQ(rowsOf(s.grid(0)), this->fileRows());
        ASSERT_TRUE(s.lastStart());
        EXPECT_TRUE(s.lastStart()->fromFile);
        EXPECT_EQ(s.lastStart()->file, "start.txt");
        EXPECT_FALSE(s.lastStart()->seed);
        EXPECT_TRUE(s.canStartAgain());
        EXPECT_EQ(s.startLines("# "),
                  "# start: from the file start.txt\n# settings: 4 x 3 cells, " + std::string(T::kPlainWords) + "\n" +
                      c.compared);
        if (c.comparing) {
            // The second side takes the file's cells into its own medium.
            EXPECT_EQ(rowsOf(s.grid(1)), this->fileRows());
            EXPECT_EQ(s.simulation(1).latticeType(), simulation::kWithMemory);
            EXPECT_EQ(s.simulation(1).memoryLattice().getTau(), 3);
            EXPECT_EQ(s.damage(), std::vector<double>{0});
            EXPECT_TRUE(s.historyCsv().starts_with(std::string(T::kComparedHeader) + "\n0," + T::kFileCounts + ","));
        } else {
            EXPECT_EQ(s.historyCsv(), std::string(T::kHeader) + "\n0," + T::kFileCounts + "\n");
        }
    }
}

// The second side's history starts from the file's cells, as the first side's does, whatever
// that side ran before. Disabled until it passes: the second side's counters stay those of its
// last run, since the switch to its own medium carries the cells over but not their counts.
TYPED_TEST(Starts, AComparedFileStartCountsTheSecondSideFromTheFile) {
    using T = typename TestFixture::T;
    ScratchFolder folder;
    typename TestFixture::Session& s = this->session_;
    this->startRandom(s, this->compared(this->plain(), this->memory()), 10, 8, 3u);
    this->advance(s, 3);
    ASSERT_TRUE(this->startFromFile(s, this->fileContent(folder, "start.txt"),
                                    this->compared(this->plain(), this->memory()), "start.txt")
                    .ok());
    EXPECT_EQ(s.historyCsv(), std::string(T::kComparedHeader) + "\n0," + T::kFileCounts + "," + T::kFileCounts +
                                  ",0\n");
    EXPECT_EQ(s.counterWords(1), s.counterWords(0));
}

// Each kind of picture runs its own simulation with its own order of lattice calls: a start in
// one leaves the other's lattice as it was.
TYPED_TEST(Starts, EachViewStartsItsOwnSimulationInItsOwnCallOrder) {
    using T = typename TestFixture::T;
    ScratchFolder folder;
    typename TestFixture::Session& s = this->session_;
    this->startRandom(s, this->single(), 9, 7, 5u);
    const auto flat = rowsOf(s.grid(0));

    support::Result<> started;
    s.chooseView(session::View::Isometric);
    const std::string isometricTrace = traceOf([&] {
        started = s.startFromFile(this->fileContent(folder, "iso.txt"),
                                  this->single(this->plain(), session::View::Isometric), "iso.txt");
    });
    ASSERT_TRUE(started.ok());
    EXPECT_EQ(isometricTrace, T::kIsometricFileTrace);
    EXPECT_EQ(s.view(), session::View::Isometric);
    EXPECT_EQ(rowsOf(s.grid(0)), this->fileRows());
    EXPECT_EQ(rowsOf(s.simulationOf(session::View::Flat, 0).active().evolutionSpace()), flat);

    s.chooseView(session::View::Flat);
    const std::string flatTrace = traceOf([&] {
        started = s.startFromFile(this->fileContent(folder, "flat.txt"), this->single(), "flat.txt");
    });
    ASSERT_TRUE(started.ok());
    EXPECT_EQ(flatTrace, T::kFlatFileTrace);
}

// What a test can see of a session but Back, to compare before and after a refused start.
template <class A>
std::string observed(const session::Session<A>& s) {
    std::string seen = "state " + std::to_string(static_cast<int>(s.state())) + " view " +
                       std::to_string(static_cast<int>(s.view())) + " step " + std::to_string(s.step()) +
                       " comparing " + std::to_string(s.comparing()) + " again " + std::to_string(s.canStartAgain());
    for (int side = 0; side < s.sides(); ++side) {
        seen += "\nside " + std::to_string(side) + " type " + std::to_string(s.simulation(side).latticeType()) + ":";
        for (const std::string& row : rowsOf(s.grid(side))) seen += " " + row;
        seen += "\n" + s.counterWords(side);
    }
    seen += "\n" + s.startLines("") + s.historyCsv();
    return seen;
}

// A content whose check names no kind of lattice file.
automata::ConfigContent contentOfNoKind(const std::vector<std::string>& rows) {
    automata::ConfigContent content;
    content.check.fileType = automata::kUnknownFile;
    content.grid = testing_support::gridOf(rows);
    return content;
}

// A file start of no kind of file, compared or not, which the session must refuse.
template <class Fixture>
void refuseAStart(typename Fixture::Session& s, bool comparing) {
    support::Result<> started;
    traceOf([&] {
        started = s.startFromFile(contentOfNoKind(Fixture::fileRows()),
                                  comparing ? Fixture::compared() : Fixture::single(), "bad.txt");
    });
    EXPECT_FALSE(started.ok());
    EXPECT_FALSE(started.error().empty());
}

// The lattices, steps, histories, damage, record and texts stay as they were.
TYPED_TEST(Starts, ARefusedFileStartLeavesTheRunAsItWas) {
    for (const bool comparing : {false, true}) {
        SCOPED_TRACE(comparing ? "compared" : "alone");
        typename TestFixture::Session s{TestFixture::T::kFlat, TestFixture::T::kIsometric};
        this->startRandom(s, comparing ? this->compared() : this->single(), 10, 8, 3u);
        this->advance(s, 4);
        const std::string before = observed(s);
        refuseAStart<TestFixture>(s, comparing);
        EXPECT_EQ(observed(s), before);
    }
}

// A refused start asking for a comparison leaves a run alone as it was, and the other way round.
// Disabled until it passes: the start sets whether the run compares before the file is refused.
TYPED_TEST(Starts, ARefusedFileStartKeepsWhetherTheRunCompares) {
    for (const bool comparing : {false, true}) {
        SCOPED_TRACE(comparing ? "compared" : "alone");
        typename TestFixture::Session s{TestFixture::T::kFlat, TestFixture::T::kIsometric};
        this->startRandom(s, comparing ? this->compared() : this->single(), 10, 8, 3u);
        this->advance(s, 4);
        const std::string before = observed(s);
        refuseAStart<TestFixture>(s, !comparing);
        EXPECT_EQ(s.comparing(), comparing);
        EXPECT_EQ(observed(s), before);
    }
}

// Back reaches as far after a refused start as before it. Disabled until it passes: a side's
// file start forgets the copies for Back before the file's kind is checked.
TYPED_TEST(Starts, ARefusedFileStartKeepsBack) {
    for (const bool comparing : {false, true}) {
        SCOPED_TRACE(comparing ? "compared" : "alone");
        typename TestFixture::Session s{TestFixture::T::kFlat, TestFixture::T::kIsometric};
        this->startRandom(s, comparing ? this->compared() : this->single(), 10, 8, 3u);
        this->advance(s, 4);
        ASSERT_TRUE(s.backOffered());
        refuseAStart<TestFixture>(s, comparing);
        EXPECT_EQ(s.earliestBack(), 0);
        EXPECT_TRUE(s.backOffered());
    }
}

// Clear empties every side and counts from 0 again: one history entry and one damage entry.
TYPED_TEST(Starts, ClearRestartsTheStepsTheHistoriesAndTheDamage) {
    using T = typename TestFixture::T;
    typename TestFixture::Session& s = this->session_;
    this->startRandom(s, this->compared(), 12, 10, 4u);
    this->advance(s, 6);
    ASSERT_TRUE(s.backOffered());
    s.clear();
    EXPECT_EQ(s.step(), 0);
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        EXPECT_EQ(rowsOf(s.grid(side)), std::vector<std::string>(10, std::string(12, '0')));
        EXPECT_EQ(s.simulation(side).history(0).size(), 1u);
    }
    EXPECT_EQ(s.damage(), std::vector<double>{0});
    EXPECT_FALSE(s.backOffered());
    EXPECT_EQ(s.earliestBack(), -1);
    const std::string empty = T::emptyCounts(12 * 10);
    EXPECT_EQ(s.historyCsv(), std::string(T::kComparedHeader) + "\n0," + empty + "," + empty + ",0\n");
    this->advance(s, 2);
    EXPECT_EQ(s.step(), 2);
    EXPECT_EQ(s.damage().size(), 3u);
}

// A pattern placed on a cleared lattice is where the run now starts: step 0 and the first entry
// of every history are the pattern, and the lattice can be stepped. Placed between steps of a
// run, it is an edit like painting: the steps and the history go on.
TYPED_TEST(Starts, APatternOnAClearedLatticeIsItsStepZero) {
    std::size_t alive = 0;  // the history list of state 1
    while (TypeParam::kRecorded[alive] != 1) ++alive;
    for (const bool cleared : {true, false}) {
        SCOPED_TRACE(cleared ? "cleared" : "between steps");
        typename TestFixture::Session s{TestFixture::T::kFlat, TestFixture::T::kIsometric};
        this->startRandom(s, this->compared(), 12, 10, 4u);
        this->advance(s, 4);
        if (cleared) {
            s.clear();
            s.enter(session::RunState::Idle);
        }
        const std::vector<double> before = s.simulation(0).history(alive);
        for (int c = 4; c < 7; ++c) ASSERT_TRUE(s.setCell(c, 5, 1));
        s.patternPlaced();
        EXPECT_EQ(s.state(), session::RunState::Ready);
        if (!cleared) {
            EXPECT_EQ(s.step(), 4);
            EXPECT_EQ(s.simulation(0).history(alive), before);
            continue;
        }
        EXPECT_EQ(s.step(), 0);
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(side);
            EXPECT_EQ(rowsOf(s.grid(side))[5], "000011100000");
            EXPECT_EQ(s.simulation(side).history(alive), std::vector<double>{3});
        }
        EXPECT_EQ(s.damage(), std::vector<double>{0});
        EXPECT_TRUE(s.controls().step && s.controls().run);
        this->advance(s, 1);
        EXPECT_EQ(s.step(), 1);
        EXPECT_EQ(s.simulation(0).history(alive).size(), 2u);
        EXPECT_EQ(s.earliestBack(), 0) << "Back reaches the pattern";
    }
}

}  // namespace
