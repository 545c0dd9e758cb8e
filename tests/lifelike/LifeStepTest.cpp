// Every vector version of the Life row step (SSSE3 and AVX2 byte shuffles) gives the cells of
// the portable one.
#include "automata/ByteShuffle.h"
#include "lifelike/LifeStep.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using automata::Cell;

struct Version {
    const char* name;
    int (*step)(Cell*, const automata::RowSums&, const lifelike::RuleTables&);
    bool (*available)();
};

void PrintTo(const Version& version, std::ostream* out) { *out << version.name; }

class LifeRowStep : public testing::TestWithParam<Version> {
protected:
    void SetUp() override {
        if (!GetParam().available()) GTEST_SKIP() << "this processor lacks the instructions of " << GetParam().name;
    }
};

TEST_P(LifeRowStep, AgreesWithThePortableVersion) {
    std::mt19937 random(6);
    std::uniform_int_distribution<unsigned> mask(0, 0x1FF);
    std::uniform_int_distribution<int> triple(0, 3);
    std::bernoulli_distribution alive(0.4);
    // Lengths below one vector of 16 or 32 cells, around one and two of either, and long rows
    // with odd tails.
    for (const int columns : {1, 2, 5, 15, 16, 17, 31, 32, 33, 47, 48, 63, 64, 65, 100, 487}) {
        for (int k = 0; k < 30; ++k) {
            std::array<int, 9> born{};
            std::array<int, 9> survives{};
            const unsigned b = k == 0 ? 0x1FF : mask(random);
            const unsigned s = k == 0 ? 0x1FF : mask(random);
            for (std::size_t n = 0; n < 9; ++n) {
                born[n] = (b >> n) & 1u;
                survives[n] = (s >> n) & 1u;
            }
            const lifelike::RuleTables tables = lifelike::makeRuleTables(born, survives);
            std::vector<std::uint8_t> up(columns), mid(columns), down(columns);
            std::vector<Cell> cells(static_cast<std::size_t>(columns));
            for (int j = 0; j < columns; ++j) {
                cells[j] = alive(random) ? 1 : 0;
                up[j] = static_cast<std::uint8_t>(triple(random));
                mid[j] = static_cast<std::uint8_t>(triple(random));
                down[j] = static_cast<std::uint8_t>(triple(random));
            }
            const automata::RowSums sums{up.data(), mid.data(), down.data(), columns, 0};
            std::vector<Cell> portable = cells;
            std::vector<Cell> vector = cells;
            const int portableAlive = lifelike::detail::stepCleanRowPortable(portable.data(), sums, tables);
            const int vectorAlive = GetParam().step(vector.data(), sums, tables);
            SCOPED_TRACE(testing::Message() << columns << " columns, rule " << b << "/" << s);
            EXPECT_EQ(vector, portable);
            EXPECT_EQ(vectorAlive, portableAlive);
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
    std::vector<Cell> cells(kColumns, 1);
    EXPECT_EQ(GetParam().step(cells.data(), sums, tables), kColumns);
}

INSTANTIATE_TEST_SUITE_P(Versions, LifeRowStep,
                         testing::Values(Version{"Shuffled", lifelike::detail::stepCleanRowShuffled,
                                                 automata::canShuffleBytes},
                                         Version{"Avx2", lifelike::detail::stepCleanRowAvx2,
                                                 automata::canShuffleWideBytes}),
                         [](const testing::TestParamInfo<Version>& info) { return std::string(info.param.name); });

}  // namespace
