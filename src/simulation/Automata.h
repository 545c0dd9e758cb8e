// The two automata as simulations run them, and the call orders of their two kinds of picture.
#pragma once

#include "excitable/Lattice.h"
#include "excitable/LatticeWMemory.h"
#include "lifelike/LatticeLife.h"
#include "lifelike/LatticeLifeWMemory.h"
#include "simulation/Simulation.h"

#include <array>
#include <string>

namespace simulation {

/// The excitable medium: thresholds as its rule; the history keeps rest, excited and refractory.
struct Excitable {
    using Plain = excitable::Lattice;
    using Memory = excitable::LatticeWMemory;
    struct Rule {
        int theta1 = 0;
        int theta2 = 0;
    };
    static constexpr int kStates = 3;
    static constexpr std::array<int, 3> kRecorded{0, 1, 2};
    static constexpr bool kTypeBeforeRule = false;
    static constexpr const char* kLoadedPlainTrace = "Cargo el archivo\n";
    static constexpr const char* kLoadedMemoryTrace = "Configuro lattWM\n";
    static constexpr CallOrder kDefaultOrder{TypeOnSwitch::Last, true};

    static void applyRule(excitable::Lattice& lattice, const Rule& rule) {
        lattice.setTheta1(rule.theta1);
        lattice.setTheta2(rule.theta2);
    }
    /// What of the rule a step reads, to tell whether a new rule changes the steps.
    static std::array<int, 2> ruleOf(const excitable::Lattice& lattice) { return {lattice.theta1(), lattice.theta2()}; }
    static void randomFill(excitable::Lattice& lattice, const std::array<double, 3>& d) { lattice.setRandomCondition(d[0], d[1], d[2]); }
};

/// Life-like automata: a birth and a survival text as typed; the history keeps the living.
struct LifeLike {
    using Plain = lifelike::LatticeLife;
    using Memory = lifelike::LatticeLifeWMemory;
    struct Rule {
        std::string birth;
        std::string survival;
    };
    static constexpr int kStates = 2;
    static constexpr std::array<int, 1> kRecorded{1};
    static constexpr bool kTypeBeforeRule = true;
    static constexpr const char* kLoadedPlainTrace = "Cargo el archivo\n";
    static constexpr const char* kLoadedMemoryTrace = "Cargo el archivo\n";
    static constexpr CallOrder kDefaultOrder{TypeOnSwitch::BeforeCarry, true};

    static void applyRule(lifelike::LatticeLife& lattice, const Rule& rule) { lattice.setupRule(rule.birth, rule.survival); }
    /// What of the rule a step reads (texts that differ can give the same tables).
    static std::array<bool, 18> ruleOf(const lifelike::LatticeLife& lattice) {
        std::array<bool, 18> tables{};
        for (int n = 0; n <= 8; ++n) {
            tables[static_cast<std::size_t>(n)] = lattice.born(n);
            tables[static_cast<std::size_t>(9 + n)] = lattice.survives(n);
        }
        return tables;
    }
    static void randomFill(lifelike::LatticeLife& lattice, const std::array<double, 2>& d) { lattice.setRandomCondition(d[0], d[1]); }
};

using ExcitableSimulation = Simulation<Excitable>;
using LifeSimulation = Simulation<LifeLike>;

/// Call orders of the flat and the isometric pictures' simulations. Quendra's flat simulation
/// sets the function type last on a switch and announces its loads; its isometric one sets the
/// type before the depth and is silent. Tolvika's both set the type first and announce loads.
inline constexpr CallOrder kExcitableFlat = Excitable::kDefaultOrder;
inline constexpr CallOrder kExcitableIsometric{TypeOnSwitch::BeforeDepth, false};
inline constexpr CallOrder kLifeLike = LifeLike::kDefaultOrder;

}  // namespace simulation
