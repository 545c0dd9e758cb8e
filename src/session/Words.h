// Words: what each automaton's run says of itself in exported files, titles and counter lines,
// and the trace lines its starts write. Qt-free.
#pragma once

#include "simulation/Automata.h"
#include "automata/ConfigFile.h"
#include "patterns/RuleNotation.h"
#include "support/Result.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace session {

/// Which pictures the last Start chose, and so which of a side's two simulations runs: each
/// kind of picture keeps its own, with its own order of lattice calls.
enum class View { Flat = 0, Isometric = 1 };

/// "without memory", "with memory, tau 3, function type 1"; `brief`ly "no memory",
/// "memory tau 3, type 1".
std::string mediumWords(bool withMemory, int tau, int functionType, bool brief);

/// `value` with four decimals, as the density fields show it.
std::string fourDecimals(double value);

template <class A>
struct Words;

template <>
struct Words<simulation::Excitable> {
    using Sim = simulation::Simulation<simulation::Excitable>;
    static constexpr int kRleStates = 3;
    static const automata::FileFormat& format() { return automata::kExcitableFormat; }
    static std::vector<std::string> historyNames() { return {"rest", "excited", "refractory"}; }

    static std::string settings(const Sim& sim, bool brief) {
        const excitable::Lattice& lattice = sim.active();
        return mediumWords(sim.latticeType() != simulation::kPlain, sim.memoryLattice().getTau(),
                           sim.memoryLattice().functionType(), brief) +
               ", thresholds " + std::to_string(lattice.theta1()) + " " + std::to_string(lattice.theta2());
    }
    static std::string densities(const std::array<double, 3>& d) {
        return "densities rest " + fourDecimals(d[0]) + " excited " + fourDecimals(d[1]) + " refractory " +
               fourDecimals(d[2]);
    }
    static std::string counters(const Sim& sim) {
        return "rest " + std::to_string(sim.counter(0)) + ", excited " + std::to_string(sim.counter(1)) +
               ", refractory " + std::to_string(sim.counter(2));
    }
    static void announceRandom(bool /*withMemory*/) {}
    /// The window's own lattice started from a file.
    static void announceFileStart(View view, bool withMemory) {
        if (view == View::Flat && withMemory) support::trace("Se usa archivo sin 3D usando lattice con memoria\n");
    }

    static support::Result<> acceptsRleRule(const std::string& rule) {
        if (support::Result<patterns::Thresholds> parsed = patterns::parseExcitableRule(rule); !parsed)
            return support::fail(parsed.error());
        return {};
    }
    static support::Result<std::string> rleRule(const Sim& sim) {
        return patterns::formatExcitableRule(sim.active().theta1(), sim.active().theta2());
    }
};

template <>
struct Words<simulation::LifeLike> {
    using Sim = simulation::Simulation<simulation::LifeLike>;
    static constexpr int kRleStates = 2;
    static const automata::FileFormat& format() { return automata::kLifeFormat; }
    static std::vector<std::string> historyNames() { return {"alive"}; }

    /// The rule as the lattice holds it: the digits of its birth and survival counts.
    static std::array<std::string, 2> ruleDigits(const lifelike::LatticeLife& lattice) {
        std::array<std::string, 2> digits;
        for (int n = 0; n <= 8; ++n) {
            if (lattice.born(n)) digits[0] += static_cast<char>('0' + n);
            if (lattice.survives(n)) digits[1] += static_cast<char>('0' + n);
        }
        return digits;
    }
    static std::string settings(const Sim& sim, bool brief) {
        const std::array<std::string, 2> rule = ruleDigits(sim.active());
        return mediumWords(sim.latticeType() != simulation::kPlain, sim.memoryLattice().getTau(),
                           sim.memoryLattice().functionType(), brief) +
               (brief ? ", B" : ", rule B") + rule[0] + "/S" + rule[1];
    }
    static std::string densities(const std::array<double, 2>& d) {
        return "densities death " + fourDecimals(d[0]) + " alive " + fourDecimals(d[1]);
    }
    static std::string counters(const Sim& sim) {
        return "dead " + std::to_string(sim.counter(0)) + ", alive " + std::to_string(sim.counter(1));
    }
    static void announceRandom(bool withMemory) {
        std::puts(withMemory ? "Se va por el de memoria\n" : "Se va por el normal\n");
    }
    static void announceFileStart(View view, bool withMemory) {
        if (!withMemory)
            std::puts("Se va por el normal\n");
        else
            std::puts(view == View::Flat ? "Se va por el de memoria\n" : "Se va por el con memoria\n");
    }

    static support::Result<> acceptsRleRule(const std::string& rule) {
        if (support::Result<patterns::LifeRule> parsed = patterns::parseLifeRule(rule); !parsed)
            return support::fail(parsed.error());
        return {};
    }
    static support::Result<std::string> rleRule(const Sim& sim) {
        const std::array<std::string, 2> rule = ruleDigits(sim.active());
        return patterns::formatLifeRule(rule[0], rule[1]);
    }
};

}  // namespace session
