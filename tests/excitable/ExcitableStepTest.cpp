// Every vector version of the excitable row steps (SSSE3 and AVX2) gives the cells of the
// portable one: the rule alone, the rule writing into a history row, and the choice from a
// history.
#include "automata/ByteShuffle.h"
#include "automata/Limits.h"
#include "excitable/ExcitableStep.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using automata::Cell;
using automata::HistoryRow;

struct Version {
    const char* name;
    std::array<int, 3> (*step)(Cell*, const automata::RowSums&, std::int8_t, std::int8_t, const HistoryRow<3>&);
    void (*choose)(Cell*, const HistoryRow<3>&, int, int, int);
    std::array<int, 3> (*stepChoosing)(Cell*, const automata::RowSums&, std::int8_t, std::int8_t,
                                       const HistoryRow<3>&, const automata::RowChoice<3>&);
    automata::VectorPath path;
};

void PrintTo(const Version& version, std::ostream* out) { *out << version.name; }

class ExcitableRowStep : public testing::TestWithParam<Version> {
protected:
    void SetUp() override {
        if (!automata::canRun(GetParam().path))
            GTEST_SKIP() << "this processor lacks the instructions of " << GetParam().name;
    }
};

// Lengths below one vector of 16 or 32 cells, around one and two of either and around the
// pairs of vectors the steps with memory take at a time, past a counting chunk of 240, with
// odd tails.
constexpr int kLengths[] = {1, 2, 5, 15, 16, 17, 31, 32, 33, 47, 48, 63, 64, 65, 95, 96, 97, 100, 127, 128, 129, 487};

// Mostly states, with odd and other codes outside them, among them codes whose low four bits
// are those of a state.
constexpr Cell kCodes[] = {0, 0, 0, 1, 1, 2, 2, 3, 4, 17, 18, -1, 127, -128};

std::vector<Cell> randomCodes(int n, std::mt19937& random) {
    std::uniform_int_distribution<std::size_t> code(0, std::size(kCodes) - 1);
    std::vector<Cell> cells(static_cast<std::size_t>(n));
    for (Cell& cell : cells) cell = kCodes[code(random)];
    return cells;
}

std::vector<std::uint8_t> randomSums(int n, std::mt19937& random) {
    std::uniform_int_distribution<int> triple(0, 3);
    std::vector<std::uint8_t> sums(static_cast<std::size_t>(n));
    for (std::uint8_t& sum : sums) sum = static_cast<std::uint8_t>(triple(random));
    return sums;
}

TEST_P(ExcitableRowStep, AgreesWithThePortableVersion) {
    std::mt19937 random(8);
    for (const int columns : kLengths) {
        for (int above = -1; above <= 9; ++above) {
            for (int below = 0; below <= 10; ++below) {
                const std::vector<std::uint8_t> up = randomSums(columns, random);
                const std::vector<std::uint8_t> mid = randomSums(columns, random);
                const std::vector<std::uint8_t> down = randomSums(columns, random);
                const automata::RowSums sums{up.data(), mid.data(), down.data(), columns, 0};
                std::vector<Cell> portable = randomCodes(columns, random);
                std::vector<Cell> vector = portable;
                const auto a = static_cast<std::int8_t>(above);
                const auto b = static_cast<std::int8_t>(below);
                const std::array<int, 3> portableCounts =
                    excitable::detail::stepRowPortable(portable.data(), sums, a, b, {});
                const std::array<int, 3> vectorCounts = GetParam().step(vector.data(), sums, a, b, {});
                SCOPED_TRACE(testing::Message() << columns << " columns, fires when " << above << " < n < " << below);
                ASSERT_EQ(vector, portable);
                ASSERT_EQ(vectorCounts, portableCounts);
            }
        }
    }
}

// Both counts of each cell in one byte, as a packed history row holds them.
std::vector<std::uint8_t> packedCounts(const std::vector<std::uint8_t>& excited,
                                       const std::vector<std::uint8_t>& refractory) {
    std::vector<std::uint8_t> packed;
    for (std::size_t j = 0; j < excited.size(); ++j)
        packed.push_back(static_cast<std::uint8_t>(excited[j] + 16 * refractory[j]));
    return packed;
}

// The history row a step writes into, with its counts in two planes or, `packed`, in the one
// plane `excited`.
struct History {
    std::vector<Cell> entry;
    std::vector<std::uint8_t> excited;
    std::vector<std::uint8_t> refractory;
    bool packed = false;

    HistoryRow<3> row() {
        if (packed) return {nullptr, entry.data(), {excited.data(), nullptr}, 0, true};
        return {nullptr, entry.data(), {excited.data(), refractory.data()}, 0};
    }
    History packedCopy() const { return {entry, packedCounts(excited, refractory), {}, true}; }
    friend bool operator==(const History&, const History&) = default;
};

// A history row of depth `tau` whose counts agree with the entries a step replaces (each is
// counted in its state's count, other codes as rest), so that the step leaves every count in
// 0..tau, as in a lattice.
History historyOfDepth(int tau, int columns, std::mt19937& random) {
    History history{randomCodes(columns, random), {}, {}};
    for (const Cell old : history.entry) {
        const int leaves1 = old == 1;
        const int leaves2 = old == 2;
        const int c1 = std::uniform_int_distribution<int>(leaves1, tau - leaves2)(random);
        const int c2 = std::uniform_int_distribution<int>(leaves2, tau - c1)(random);
        history.excited.push_back(static_cast<std::uint8_t>(c1));
        history.refractory.push_back(static_cast<std::uint8_t>(c2));
    }
    return history;
}

// The step that also writes its next states into a history row: the same cells, counts and
// history, whatever codes the replaced entries held.
TEST_P(ExcitableRowStep, StepWritingIntoAHistoryAgreesWithThePortableVersion) {
    std::mt19937 random(9);
    std::uniform_int_distribution<int> count(0, automata::kMaxTau);
    for (const int columns : kLengths) {
        for (const auto& [above, below] : {std::pair{0, 9}, std::pair{1, 4}, std::pair{2, 3}}) {
            const std::vector<std::uint8_t> up = randomSums(columns, random);
            const std::vector<std::uint8_t> mid = randomSums(columns, random);
            const std::vector<std::uint8_t> down = randomSums(columns, random);
            const automata::RowSums sums{up.data(), mid.data(), down.data(), columns, 0};
            History portableHistory{randomCodes(columns, random), {}, {}};
            for (int j = 0; j < columns; ++j) {
                portableHistory.excited.push_back(static_cast<std::uint8_t>(count(random)));
                portableHistory.refractory.push_back(static_cast<std::uint8_t>(count(random)));
            }
            History vectorHistory = portableHistory;
            std::vector<Cell> portable = randomCodes(columns, random);
            std::vector<Cell> vector = portable;
            const auto a = static_cast<std::int8_t>(above);
            const auto b = static_cast<std::int8_t>(below);
            const std::array<int, 3> portableCounts =
                excitable::detail::stepRowPortable(portable.data(), sums, a, b, portableHistory.row());
            const std::array<int, 3> vectorCounts = GetParam().step(vector.data(), sums, a, b, vectorHistory.row());
            SCOPED_TRACE(testing::Message() << columns << " columns, fires when " << above << " < n < " << below);
            ASSERT_EQ(vector, portable);
            ASSERT_EQ(vectorCounts, portableCounts);
            ASSERT_EQ(portableHistory.entry, portable) << "the history's entries are the next states";
            ASSERT_TRUE(vectorHistory == portableHistory);
        }
    }
}

// The step writing into a packed history row gives the cells and counts of the portable step
// writing into two planes, at depths up to the deepest a packed row holds: a count at its
// largest, the entries replaced holding every code.
TEST_P(ExcitableRowStep, StepWritingIntoPackedCountsAgreesWithTwoPlanes) {
    std::mt19937 random(12);
    for (const int tau : {1, 2, 3, 8, HistoryRow<3>::kPackedTau}) {
        for (const int columns : kLengths) {
            const std::vector<std::uint8_t> up = randomSums(columns, random);
            const std::vector<std::uint8_t> mid = randomSums(columns, random);
            const std::vector<std::uint8_t> down = randomSums(columns, random);
            const automata::RowSums sums{up.data(), mid.data(), down.data(), columns, 0};
            History twoPlanes = historyOfDepth(tau, columns, random);
            History portableHistory = twoPlanes.packedCopy();
            History vectorHistory = portableHistory;
            const std::vector<Cell> start = randomCodes(columns, random);
            std::vector<Cell> expected = start;
            std::vector<Cell> portable = start;
            std::vector<Cell> vector = start;
            SCOPED_TRACE(testing::Message() << "tau " << tau << ", " << columns << " columns");
            const std::array<int, 3> expectedCounts =
                excitable::detail::stepRowPortable(expected.data(), sums, 0, 4, twoPlanes.row());
            EXPECT_EQ(excitable::detail::stepRowPortable(portable.data(), sums, 0, 4, portableHistory.row()),
                      expectedCounts);
            EXPECT_EQ(GetParam().step(vector.data(), sums, 0, 4, vectorHistory.row()), expectedCounts);
            ASSERT_EQ(portable, expected);
            ASSERT_EQ(vector, expected);
            ASSERT_TRUE(portableHistory == twoPlanes.packedCopy()) << "portable";
            ASSERT_TRUE(vectorHistory == twoPlanes.packedCopy());
        }
    }
}

// The counts and newest entries a row is chosen from: counts that add up to at most tau, a
// third of them tied three ways where the depth allows.
struct Counts {
    std::vector<std::uint8_t> excited;
    std::vector<std::uint8_t> refractory;
    std::vector<Cell> newest;

    Counts(int tau, int columns, std::mt19937& random) : newest(randomCodes(columns, random)) {
        std::bernoulli_distribution tied(0.3);
        for (int j = 0; j < columns; ++j) {
            const bool third = tau % 3 == 0 && tied(random);
            const int c1 = third ? tau / 3 : std::uniform_int_distribution<int>(0, tau)(random);
            const int c2 = third ? tau / 3 : std::uniform_int_distribution<int>(0, tau - c1)(random);
            excited.push_back(static_cast<std::uint8_t>(c1));
            refractory.push_back(static_cast<std::uint8_t>(c2));
        }
    }
    HistoryRow<3> row() { return {newest.data(), nullptr, {excited.data(), refractory.data()}, 0}; }
};

// The same counts packed into one plane, at depths up to HistoryRow<3>::kPackedTau.
struct PackedCounts {
    std::vector<std::uint8_t> packed;
    std::vector<Cell> newest;

    explicit PackedCounts(const Counts& counts)
        : packed(packedCounts(counts.excited, counts.refractory)), newest(counts.newest) {}
    HistoryRow<3> row() { return {newest.data(), nullptr, {packed.data(), nullptr}, 0, true}; }
};

// The choice at every depth and function type, unknown types included; the newest entries in a
// row of their own or in the row written, as when the grid holds them. At depths a packed row
// holds, also from packed counts, portably and in vectors, which must choose as from two planes.
TEST_P(ExcitableRowStep, ChoiceAgreesWithThePortableVersion) {
    std::mt19937 random(10);
    for (int tau = 1; tau <= automata::kMaxTau; ++tau) {
        for (const int type : {0, 1, 2, 7, -1}) {
            for (const int columns : kLengths) {
                Counts counts(tau, columns, random);
                const std::vector<Cell>& newest = counts.newest;
                const HistoryRow<3> history = counts.row();
                SCOPED_TRACE(testing::Message() << "tau " << tau << " type " << type << ", " << columns << " columns");
                std::vector<Cell> portable(static_cast<std::size_t>(columns), 9);
                std::vector<Cell> vector(static_cast<std::size_t>(columns), 9);
                excitable::detail::chooseFromHistoryPortable(portable.data(), history, columns, type, tau);
                GetParam().choose(vector.data(), history, columns, type, tau);
                ASSERT_EQ(vector, portable);

                std::vector<Cell> inPlace = newest;
                HistoryRow<3> fromItself = history;
                fromItself.newest = inPlace.data();
                GetParam().choose(inPlace.data(), fromItself, columns, type, tau);
                ASSERT_EQ(inPlace, portable) << "newest entries in the row written";

                if (tau > HistoryRow<3>::kPackedTau) continue;
                PackedCounts packed(counts);
                for (const bool vectors : {false, true}) {
                    const auto choose = vectors ? GetParam().choose : excitable::detail::chooseFromHistoryPortable;
                    std::vector<Cell> fromPacked(static_cast<std::size_t>(columns), 9);
                    choose(fromPacked.data(), packed.row(), columns, type, tau);
                    ASSERT_EQ(fromPacked, portable) << "packed, " << (vectors ? "vectors" : "portable");
                    std::vector<Cell> packedInPlace = newest;
                    HistoryRow<3> packedFromItself = packed.row();
                    packedFromItself.newest = packedInPlace.data();
                    choose(packedInPlace.data(), packedFromItself, columns, type, tau);
                    ASSERT_EQ(packedInPlace, portable) << "packed, newest in the row written, "
                                                       << (vectors ? "vectors" : "portable");
                }
            }
        }
    }
}

// The step writing into a history that also chooses another row, in one pass where the
// version can: the same cells, counts and history, and the same choice, which the vector steps
// make partly in their turns over the columns and partly after them. The packed cases follow.
TEST_P(ExcitableRowStep, StepChoosingAnotherRowAgreesWithThePortableVersion) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> count(0, automata::kMaxTau);
    for (const int tau : {1, 2, 3, 6, 7, 32}) {
        for (const int type : {0, 1, 2, 7}) {
            for (const int columns : kLengths) {
                const std::vector<std::uint8_t> up = randomSums(columns, random);
                const std::vector<std::uint8_t> mid = randomSums(columns, random);
                const std::vector<std::uint8_t> down = randomSums(columns, random);
                const automata::RowSums sums{up.data(), mid.data(), down.data(), columns, 0};
                History portableHistory{randomCodes(columns, random), {}, {}};
                for (int j = 0; j < columns; ++j) {
                    portableHistory.excited.push_back(static_cast<std::uint8_t>(count(random)));
                    portableHistory.refractory.push_back(static_cast<std::uint8_t>(count(random)));
                }
                History vectorHistory = portableHistory;
                std::vector<Cell> portable = randomCodes(columns, random);
                std::vector<Cell> vector = portable;
                // The newest entries in the row chosen at odd depths, in their own row else.
                Counts counts(tau, columns, random);
                const bool inPlace = tau % 2 == 1;
                std::vector<Cell> portableChosen = inPlace ? counts.newest : std::vector<Cell>(columns, 9);
                std::vector<Cell> vectorChosen = portableChosen;
                auto choiceInto = [&](std::vector<Cell>& chosen) {
                    automata::RowChoice<3> choice{chosen.data(), counts.row(), type, tau};
                    if (inPlace) choice.from.newest = chosen.data();
                    return choice;
                };
                SCOPED_TRACE(testing::Message() << "tau " << tau << " type " << type << ", " << columns << " columns");
                const std::array<int, 3> portableCounts = excitable::detail::stepRowChoosingPortable(
                    portable.data(), sums, 1, 4, portableHistory.row(), choiceInto(portableChosen));
                const std::array<int, 3> vectorCounts =
                    GetParam().stepChoosing(vector.data(), sums, 1, 4, vectorHistory.row(), choiceInto(vectorChosen));
                ASSERT_EQ(vector, portable);
                ASSERT_EQ(vectorCounts, portableCounts);
                ASSERT_TRUE(vectorHistory == portableHistory);
                ASSERT_EQ(vectorChosen, portableChosen);
            }
        }
    }
}

// The same with packed counts, at the depths a packed row holds: the cells, history and choice
// of the portable step on two planes, which the vector step makes in one pass with the push.
TEST_P(ExcitableRowStep, StepChoosingFromPackedCountsAgreesWithTwoPlanes) {
    std::mt19937 random(13);
    for (const int tau : {1, 2, 3, 6, 7, HistoryRow<3>::kPackedTau}) {
        for (const int type : {0, 1, 2, 7}) {
            for (const int columns : kLengths) {
                const std::vector<std::uint8_t> up = randomSums(columns, random);
                const std::vector<std::uint8_t> mid = randomSums(columns, random);
                const std::vector<std::uint8_t> down = randomSums(columns, random);
                const automata::RowSums sums{up.data(), mid.data(), down.data(), columns, 0};
                History twoPlanes = historyOfDepth(tau, columns, random);
                History packedHistory = twoPlanes.packedCopy();
                const std::vector<Cell> start = randomCodes(columns, random);
                std::vector<Cell> expected = start;
                std::vector<Cell> vector = start;
                Counts counts(tau, columns, random);
                PackedCounts packed(counts);
                // The newest entries in the row chosen at odd depths, in their own row else.
                const bool inPlace = tau % 2 == 1;
                std::vector<Cell> expectedChosen = inPlace ? counts.newest : std::vector<Cell>(columns, 9);
                std::vector<Cell> vectorChosen = expectedChosen;
                auto choiceInto = [&](std::vector<Cell>& chosen, HistoryRow<3> from) {
                    if (inPlace) from.newest = chosen.data();
                    return automata::RowChoice<3>{chosen.data(), from, type, tau};
                };
                SCOPED_TRACE(testing::Message() << "tau " << tau << " type " << type << ", " << columns << " columns");
                const std::array<int, 3> expectedCounts = excitable::detail::stepRowChoosingPortable(
                    expected.data(), sums, 1, 4, twoPlanes.row(), choiceInto(expectedChosen, counts.row()));
                const std::array<int, 3> vectorCounts = GetParam().stepChoosing(
                    vector.data(), sums, 1, 4, packedHistory.row(), choiceInto(vectorChosen, packed.row()));
                ASSERT_EQ(vector, expected);
                ASSERT_EQ(vectorCounts, expectedCounts);
                ASSERT_TRUE(packedHistory == twoPlanes.packedCopy());
                ASSERT_EQ(vectorChosen, expectedChosen);
            }
        }
    }
}

// Rows so long that every cell counting would overflow a byte lane kept for the whole row.
TEST_P(ExcitableRowStep, LongRowsOfOneStateCountEveryCell) {
    constexpr int kColumns = 8200;
    struct Case {
        Cell state;
        int excited;
        int refractory;
    };
    // Resting cells with three excited neighbours all fire at thresholds 1..8.
    for (const Case c : {Case{0, kColumns, 0}, Case{1, 0, kColumns}}) {
        for (const bool intoHistory : {false, true}) {
            SCOPED_TRACE(testing::Message() << "state " << int(c.state) << (intoHistory ? ", into a history" : ""));
            std::vector<std::uint8_t> ones(kColumns, 1);
            const automata::RowSums sums{ones.data(), ones.data(), ones.data(), kColumns, 0};
            History history{std::vector<Cell>(kColumns, 0), std::vector<std::uint8_t>(kColumns, 0),
                            std::vector<std::uint8_t>(kColumns, 0)};
            std::vector<Cell> cells(kColumns, c.state);
            EXPECT_EQ(GetParam().step(cells.data(), sums, 0, 9, intoHistory ? history.row() : HistoryRow<3>{}),
                      (std::array<int, 3>{kColumns - c.excited - c.refractory, c.excited, c.refractory}));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, ExcitableRowStep,
                         testing::Values(Version{"Shuffled", excitable::detail::stepRowShuffled,
                                                 excitable::detail::chooseFromHistoryShuffled,
                                                 excitable::detail::stepRowChoosingShuffled,
                                                 automata::VectorPath::kSsse3},
                                         Version{"Avx2", excitable::detail::stepRowAvx2,
                                                 excitable::detail::chooseFromHistoryAvx2,
                                                 excitable::detail::stepRowChoosingAvx2,
                                                 automata::VectorPath::kAvx2}),
                         [](const testing::TestParamInfo<Version>& info) { return std::string(info.param.name); });

}  // namespace
