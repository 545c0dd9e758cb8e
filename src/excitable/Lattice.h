// Lattice: the three-state excitable medium (rest, excited, refractory) on a torus.
#pragma once

#include "excitable/ExcitableStep.h"
#include "automata/BitPlanes.h"
#include "automata/TorusLattice.h"

#include <filesystem>

namespace excitable {

/// A resting cell is excited when the number of excited neighbours n satisfies
/// theta1 <= n <= theta2; an excited cell turns refractory and a refractory one rests.
/// Cell codes: 0 rest, 1 excited, 2 refractory.
class Lattice : public automata::TorusLattice<3, automata::kExcitableFormat> {
public:
    /// Random start: a cell rests when its draw r <= `rest`, is excited when r <= `rest` +
    /// `excited`, and is refractory otherwise. The refractory share is what the other two
    /// leave; the third argument is not consulted. Resets the step count.
    void setRandomCondition(double rest, double excited, [[maybe_unused]] double refractory) {
        randomFill({rest, rest + excited});
    }

    void evolution() override { stepGrids(rowRule()); }

    int counterRest() const { return counter(0); }
    int counterExcited() const { return counter(1); }
    int counterRefractory() const { return counter(2); }

    int theta1() const { return theta1_; }
    void setTheta1(int theta) { theta1_ = theta; }
    int theta2() const { return theta2_; }
    void setTheta2(int theta) { theta2_ = theta; }

    /// The rule as the bit-sliced kernels read it: a resting cell fires by its count of excited
    /// neighbours, which is its block's.
    automata::BlockTables blockTables() const {
        automata::BlockTables tables;
        for (int n = 0; n <= 8; ++n)
            tables.dead[static_cast<std::size_t>(n)] = theta1_ <= n && n <= theta2_ ? ~automata::Word{0} : 0;
        return tables;
    }

protected:
    /// The rule as the row steps read it.
    excitable::RowRule rowRule() const { return excitable::RowRule(theta1_, theta2_); }

private:
    int theta1_ = 0;
    int theta2_ = 0;
};

}  // namespace excitable
