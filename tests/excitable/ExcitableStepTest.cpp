// Every vector version of the excitable row step (SSSE3 and AVX2 byte shuffles) gives the
// cells of the portable one.
#include "automata/ByteShuffle.h"
#include "excitable/ExcitableStep.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using automata::Cell;

struct Version {
    const char* name;
    std::array<int, 3> (*step)(Cell*, const automata::RowSums&, std::int8_t, std::int8_t);
    bool (*available)();
};

void PrintTo(const Version& version, std::ostream* out) { *out << version.name; }

class ExcitableRowStep : public testing::TestWithParam<Version> {
protected:
    void SetUp() override {
        if (!GetParam().available()) GTEST_SKIP() << "this processor lacks the instructions of " << GetParam().name;
    }
};

TEST_P(ExcitableRowStep, AgreesWithThePortableVersion) {
    std::mt19937 random(8);
    std::uniform_int_distribution<int> triple(0, 3);
    // Mostly states, with odd and other codes outside them.
    const Cell codes[] = {0, 0, 0, 1, 1, 2, 2, 3, 4, -1, 127, -128};
    std::uniform_int_distribution<std::size_t> code(0, std::size(codes) - 1);
    // Lengths below one vector of 16 or 32 cells, around one and two of either, past a
    // counting chunk of 240, with odd tails.
    for (const int columns : {1, 2, 5, 15, 16, 17, 31, 32, 33, 47, 48, 63, 64, 65, 100, 487}) {
        for (int above = -1; above <= 9; ++above) {
            for (int below = 0; below <= 10; ++below) {
                std::vector<std::uint8_t> up(columns), mid(columns), down(columns);
                std::vector<Cell> cells(static_cast<std::size_t>(columns));
                for (int j = 0; j < columns; ++j) {
                    cells[j] = codes[code(random)];
                    up[j] = static_cast<std::uint8_t>(triple(random));
                    mid[j] = static_cast<std::uint8_t>(triple(random));
                    down[j] = static_cast<std::uint8_t>(triple(random));
                }
                const automata::RowSums sums{up.data(), mid.data(), down.data(), columns, 0};
                std::vector<Cell> portable = cells;
                std::vector<Cell> vector = cells;
                const auto a = static_cast<std::int8_t>(above);
                const auto b = static_cast<std::int8_t>(below);
                const std::array<int, 3> portableCounts = excitable::detail::stepRowPortable(portable.data(), sums, a, b);
                const std::array<int, 3> vectorCounts = GetParam().step(vector.data(), sums, a, b);
                SCOPED_TRACE(testing::Message() << columns << " columns, fires when " << above << " < n < " << below);
                ASSERT_EQ(vector, portable);
                ASSERT_EQ(vectorCounts, portableCounts);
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
        SCOPED_TRACE(int(c.state));
        std::vector<std::uint8_t> ones(kColumns, 1);
        const automata::RowSums sums{ones.data(), ones.data(), ones.data(), kColumns, 0};
        std::vector<Cell> cells(kColumns, c.state);
        EXPECT_EQ(GetParam().step(cells.data(), sums, 0, 9),
                  (std::array<int, 3>{kColumns - c.excited - c.refractory, c.excited, c.refractory}));
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, ExcitableRowStep,
                         testing::Values(Version{"Shuffled", excitable::detail::stepRowShuffled,
                                                 automata::canShuffleBytes},
                                         Version{"Avx2", excitable::detail::stepRowAvx2,
                                                 automata::canShuffleWideBytes}),
                         [](const testing::TestParamInfo<Version>& info) { return std::string(info.param.name); });

}  // namespace
