// Every vector version of the Life row steps (SSSE3 and AVX2) gives the cells of the portable
// one: the rule alone, the rule writing into a history row, and the choice from a history.
#include "automata/ByteShuffle.h"
#include "automata/Limits.h"
#include "lifelike/LifeStep.h"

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
    int (*step)(Cell*, const automata::RowSums&, const lifelike::RuleTables&, const HistoryRow<2>&);
    void (*choose)(Cell*, const HistoryRow<2>&, int, int, int);
    int (*stepChoosing)(Cell*, const automata::RowSums&, const lifelike::RuleTables&, const HistoryRow<2>&,
                        const automata::RowChoice<2>&);
    automata::VectorPath path;
};

void PrintTo(const Version& version, std::ostream* out) { *out << version.name; }

class LifeRowStep : public testing::TestWithParam<Version> {
protected:
    void SetUp() override {
        if (!automata::canRun(GetParam().path))
            GTEST_SKIP() << "this processor lacks the instructions of " << GetParam().name;
    }
};

// Lengths below one vector of 16 or 32 cells, around one and two of either and around the
// pairs of vectors the steps with memory take at a time, and long rows with odd tails.
constexpr int kLengths[] = {1, 2, 5, 15, 16, 17, 31, 32, 33, 47, 48, 63, 64, 65, 95, 96, 97, 100, 127, 128, 129, 487};

lifelike::RuleTables randomRule(std::mt19937& random) {
    std::uniform_int_distribution<unsigned> mask(0, 0x1FF);
    const unsigned b = mask(random);
    const unsigned s = mask(random);
    std::array<int, 9> born{};
    std::array<int, 9> survives{};
    for (std::size_t n = 0; n < 9; ++n) {
        born[n] = (b >> n) & 1u;
        survives[n] = (s >> n) & 1u;
    }
    return lifelike::makeRuleTables(born, survives);
}

// A row of the codes 0 and 1, the only rows the vector steps are given.
std::vector<Cell> randomLife(int n, std::mt19937& random) {
    std::bernoulli_distribution alive(0.4);
    std::vector<Cell> cells(static_cast<std::size_t>(n));
    for (Cell& cell : cells) cell = alive(random) ? 1 : 0;
    return cells;
}

// Entries a history may hold: mostly 0 and 1, and codes outside them that a grid holding them
// recorded.
std::vector<Cell> randomEntries(int n, std::mt19937& random) {
    constexpr Cell kCodes[] = {0, 0, 0, 1, 1, 2, 3, -1, 64, -128};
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

TEST_P(LifeRowStep, AgreesWithThePortableVersion) {
    std::mt19937 random(6);
    for (const int columns : kLengths) {
        for (int k = 0; k < 30; ++k) {
            std::array<int, 9> every{};
            every.fill(1);
            const lifelike::RuleTables tables = k == 0 ? lifelike::makeRuleTables(every, every) : randomRule(random);
            const std::vector<std::uint8_t> up = randomSums(columns, random);
            const std::vector<std::uint8_t> mid = randomSums(columns, random);
            const std::vector<std::uint8_t> down = randomSums(columns, random);
            const automata::RowSums sums{up.data(), mid.data(), down.data(), columns, 0};
            std::vector<Cell> portable = randomLife(columns, random);
            std::vector<Cell> vector = portable;
            const int portableAlive = lifelike::detail::stepCleanRowPortable(portable.data(), sums, tables, {});
            const int vectorAlive = GetParam().step(vector.data(), sums, tables, {});
            SCOPED_TRACE(testing::Message() << columns << " columns, rule " << k);
            EXPECT_EQ(vector, portable);
            EXPECT_EQ(vectorAlive, portableAlive);
        }
    }
}

// The history row a step writes into, with its count.
struct History {
    std::vector<Cell> entry;
    std::vector<std::uint8_t> alive;

    HistoryRow<2> row() { return {nullptr, entry.data(), {alive.data()}, 0}; }
    friend bool operator==(const History&, const History&) = default;
};

// The step that also writes its next states into a history row: the same cells, count and
// history, whatever codes the replaced entries held.
TEST_P(LifeRowStep, StepWritingIntoAHistoryAgreesWithThePortableVersion) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> count(0, automata::kMaxTau);
    for (const int columns : kLengths) {
        for (int k = 0; k < 5; ++k) {
            const lifelike::RuleTables tables = randomRule(random);
            const std::vector<std::uint8_t> up = randomSums(columns, random);
            const std::vector<std::uint8_t> mid = randomSums(columns, random);
            const std::vector<std::uint8_t> down = randomSums(columns, random);
            const automata::RowSums sums{up.data(), mid.data(), down.data(), columns, 0};
            History portableHistory{randomEntries(columns, random), {}};
            for (int j = 0; j < columns; ++j) portableHistory.alive.push_back(static_cast<std::uint8_t>(count(random)));
            History vectorHistory = portableHistory;
            std::vector<Cell> portable = randomLife(columns, random);
            std::vector<Cell> vector = portable;
            const int portableAlive =
                lifelike::detail::stepCleanRowPortable(portable.data(), sums, tables, portableHistory.row());
            const int vectorAlive = GetParam().step(vector.data(), sums, tables, vectorHistory.row());
            SCOPED_TRACE(testing::Message() << columns << " columns, rule " << k);
            ASSERT_EQ(vector, portable);
            ASSERT_EQ(vectorAlive, portableAlive);
            ASSERT_EQ(portableHistory.entry, portable) << "the history's entries are the next states";
            ASSERT_TRUE(vectorHistory == portableHistory);
        }
    }
}

// The count and newest entries a row is chosen from: living counts of 0..tau, a third of them
// ties where the depth allows, and newest entries with outside codes among them.
struct Counts {
    std::vector<std::uint8_t> alive;
    std::vector<Cell> newest;

    Counts(int tau, int columns, std::mt19937& random) : newest(randomEntries(columns, random)) {
        std::bernoulli_distribution tied(0.3);
        for (int j = 0; j < columns; ++j)
            alive.push_back(static_cast<std::uint8_t>(
                tau % 2 == 0 && tied(random) ? tau / 2 : std::uniform_int_distribution<int>(0, tau)(random)));
    }
    HistoryRow<2> row() { return {newest.data(), nullptr, {alive.data()}, 0}; }
};

// The choice at every depth and function type, unknown types included; the newest entries in a
// row of their own or in the row written, as when the grid holds them.
TEST_P(LifeRowStep, ChoiceAgreesWithThePortableVersion) {
    std::mt19937 random(8);
    for (int tau = 1; tau <= automata::kMaxTau; ++tau) {
        for (const int type : {0, 1, 2, 3, -4}) {
            for (const int columns : kLengths) {
                Counts counts(tau, columns, random);
                const std::vector<Cell>& newest = counts.newest;
                const HistoryRow<2> history = counts.row();
                SCOPED_TRACE(testing::Message() << "tau " << tau << " type " << type << ", " << columns << " columns");
                std::vector<Cell> portable(static_cast<std::size_t>(columns), 9);
                std::vector<Cell> vector(static_cast<std::size_t>(columns), 9);
                lifelike::detail::chooseFromHistoryPortable(portable.data(), history, columns, type, tau);
                GetParam().choose(vector.data(), history, columns, type, tau);
                ASSERT_EQ(vector, portable);

                std::vector<Cell> inPlace = newest;
                HistoryRow<2> fromItself = history;
                fromItself.newest = inPlace.data();
                GetParam().choose(inPlace.data(), fromItself, columns, type, tau);
                ASSERT_EQ(inPlace, portable) << "newest entries in the row written";
            }
        }
    }
}

// The step writing into a history that also chooses another row, in one pass where the
// version can: the same cells, count and history, and the same choice, which the vector steps
// make partly in their turns over the columns and partly after them.
TEST_P(LifeRowStep, StepChoosingAnotherRowAgreesWithThePortableVersion) {
    std::mt19937 random(9);
    std::uniform_int_distribution<int> count(0, automata::kMaxTau);
    for (const int tau : {1, 2, 3, 4, 31, 32}) {
        for (const int type : {0, 1, 2, 3}) {
            for (const int columns : kLengths) {
                const lifelike::RuleTables tables = randomRule(random);
                const std::vector<std::uint8_t> up = randomSums(columns, random);
                const std::vector<std::uint8_t> mid = randomSums(columns, random);
                const std::vector<std::uint8_t> down = randomSums(columns, random);
                const automata::RowSums sums{up.data(), mid.data(), down.data(), columns, 0};
                History portableHistory{randomEntries(columns, random), {}};
                for (int j = 0; j < columns; ++j)
                    portableHistory.alive.push_back(static_cast<std::uint8_t>(count(random)));
                History vectorHistory = portableHistory;
                std::vector<Cell> portable = randomLife(columns, random);
                std::vector<Cell> vector = portable;
                // The newest entries in the row chosen at odd depths, in their own row else.
                Counts counts(tau, columns, random);
                const bool inPlace = tau % 2 == 1;
                std::vector<Cell> portableChosen = inPlace ? counts.newest : std::vector<Cell>(columns, 9);
                std::vector<Cell> vectorChosen = portableChosen;
                auto choiceInto = [&](std::vector<Cell>& chosen) {
                    automata::RowChoice<2> choice{chosen.data(), counts.row(), type, tau};
                    if (inPlace) choice.from.newest = chosen.data();
                    return choice;
                };
                SCOPED_TRACE(testing::Message() << "tau " << tau << " type " << type << ", " << columns << " columns");
                const int portableAlive = lifelike::detail::stepCleanRowChoosingPortable(
                    portable.data(), sums, tables, portableHistory.row(), choiceInto(portableChosen));
                const int vectorAlive =
                    GetParam().stepChoosing(vector.data(), sums, tables, vectorHistory.row(), choiceInto(vectorChosen));
                ASSERT_EQ(vector, portable);
                ASSERT_EQ(vectorAlive, portableAlive);
                ASSERT_TRUE(vectorHistory == portableHistory);
                ASSERT_EQ(vectorChosen, portableChosen);
            }
        }
    }
}

// A row so long that every cell counting would overflow a byte lane kept for the whole row.
TEST_P(LifeRowStep, LongLivingRowsCountEveryCell) {
    constexpr int kColumns = 8200;
    std::array<int, 9> every{};
    every.fill(1);
    const lifelike::RuleTables tables = lifelike::makeRuleTables(every, every);
    std::vector<std::uint8_t> ones(kColumns, 1);
    const automata::RowSums sums{ones.data(), ones.data(), ones.data(), kColumns, 0};
    for (const bool intoHistory : {false, true}) {
        SCOPED_TRACE(intoHistory ? "into a history" : "grid alone");
        History history{std::vector<Cell>(kColumns, 0), std::vector<std::uint8_t>(kColumns, 0)};
        std::vector<Cell> cells(kColumns, 1);
        EXPECT_EQ(GetParam().step(cells.data(), sums, tables, intoHistory ? history.row() : HistoryRow<2>{}), kColumns);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, LifeRowStep,
                         testing::Values(Version{"Shuffled", lifelike::detail::stepCleanRowShuffled,
                                                 lifelike::detail::chooseFromHistoryShuffled,
                                                 lifelike::detail::stepCleanRowChoosingShuffled,
                                                 automata::VectorPath::kSsse3},
                                         Version{"Avx2", lifelike::detail::stepCleanRowAvx2,
                                                 lifelike::detail::chooseFromHistoryAvx2,
                                                 lifelike::detail::stepCleanRowChoosingAvx2,
                                                 automata::VectorPath::kAvx2}),
                         [](const testing::TestParamInfo<Version>& info) { return std::string(info.param.name); });

}  // namespace
