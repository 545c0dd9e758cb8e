// What the session tests need of each automaton: a rule, densities, the call orders of its two
// kinds of picture, and the words its exports use.
#pragma once

#include "session/Session.h"
#include "simulation/Automata.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace session_testing {

template <class A>
struct Traits;

template <>
struct Traits<simulation::Excitable> {
    static constexpr simulation::CallOrder kFlat = simulation::kExcitableFlat;
    static constexpr simulation::CallOrder kIsometric = simulation::kExcitableIsometric;
    static simulation::Excitable::Rule rule() { return {1, 3}; }
    static std::array<double, 3> densities() { return {0.5, 0.3, 0.2}; }
    static constexpr const char* kMagic = "Q7";
    /// A small plain file's rows, and its counts as a history row gives them.
    static constexpr std::array<const char*, 3> kFileRows{"0120", "2201", "0010"};
    static constexpr const char* kFileCounts = "6,3,3";
    /// A history row's counts for `cells` cells all in state 0.
    static std::string emptyCounts(int cells) { return std::to_string(cells) + ",0,0"; }

    static constexpr const char* kHeader = "step,rest,excited,refractory";
    static constexpr const char* kComparedHeader =
        "step,rest,excited,refractory,second rest,second excited,second refractory,differing cells";
    static constexpr const char* kPlainWords = "without memory, thresholds 1 3";
    static constexpr const char* kMemoryWords = "with memory, tau 3, function type 1, thresholds 1 3";
    static constexpr const char* kBriefMemoryWords = "memory tau 3, type 1, thresholds 1 3";
    static constexpr const char* kDensityWords = "densities rest 0.5000 excited 0.3000 refractory 0.2000";
    /// The trace of a plain file started without memory, in the flat and the isometric view.
    static constexpr const char* kFlatFileTrace = "Poniendo dim 3x4\nDimensiones 3 x 4\nCargo el archivo\n";
    static constexpr const char* kIsometricFileTrace = "Poniendo dim 3x4\nDimensiones 3 x 4\n";
};

template <>
struct Traits<simulation::LifeLike> {
    static constexpr simulation::CallOrder kFlat = simulation::kLifeLike;
    static constexpr simulation::CallOrder kIsometric = simulation::kLifeLike;
    static simulation::LifeLike::Rule rule() { return {"3", "23"}; }
    static std::array<double, 2> densities() { return {0.6, 0.4}; }
    static constexpr const char* kMagic = "LIFELIKE";
    static constexpr std::array<const char*, 3> kFileRows{"0110", "1001", "0010"};
    static constexpr const char* kFileCounts = "5";
    static std::string emptyCounts(int /*cells*/) { return "0"; }

    static constexpr const char* kHeader = "step,alive";
    static constexpr const char* kComparedHeader = "step,alive,second alive,differing cells";
    static constexpr const char* kPlainWords = "without memory, rule B3/S23";
    static constexpr const char* kMemoryWords = "with memory, tau 3, function type 1, rule B3/S23";
    static constexpr const char* kBriefMemoryWords = "memory tau 3, type 1, B3/S23";
    static constexpr const char* kDensityWords = "densities death 0.6000 alive 0.4000";
    static constexpr const char* kFlatFileTrace =
        "Se va por el normal\n\nPoniendo dim 3x4\nDimensiones 3 x 4\nCargo el archivo\n";
    static constexpr const char* kIsometricFileTrace = kFlatFileTrace;
};

using Automata = testing::Types<simulation::Excitable, simulation::LifeLike>;

/// A session of either automaton in the call orders its window gives it, with the starts and
/// steps the tests make, their trace lines kept off the test's output.
template <class A>
class SessionTest : public testing::Test {
public:
    using T = Traits<A>;
    using Session = session::Session<A>;
    using Sim = simulation::Simulation<A>;
    using Medium = simulation::SideMedium<A>;
    using Choice = session::StartChoice<A>;

    static Medium plain() { return {false, 1, 0, T::rule()}; }
    static Medium memory(int tau = 3, int functionType = 1) { return {true, tau, functionType, T::rule()}; }
    static Choice single(Medium m = plain(), session::View view = session::View::Flat) {
        return {view, false, {m, plain()}, T::densities()};
    }
    static Choice compared(Medium first = plain(), Medium second = memory()) {
        return {session::View::Flat, true, {first, second}, T::densities()};
    }

    static void startRandom(Session& s, const Choice& choice, int columns, int rows, std::optional<unsigned> seed) {
        testing_support::traceOf([&] { s.startRandom(choice, columns, rows, seed); });
        s.enter(session::RunState::Ready);
    }
    /// The content of a small plain file (Traits::kFileRows) written to `folder` as `name`.
    static automata::ConfigContent fileContent(const testing_support::ScratchFolder& folder, const std::string& name) {
        std::string text = std::string(T::kMagic) + "\n" + std::to_string(T::kFileRows.size()) + " " +
                           std::to_string(std::string(T::kFileRows[0]).size()) + "\n";
        for (const char* row : T::kFileRows) text += std::string(row) + "\n";
        support::Result<automata::ConfigContent> content =
            automata::readConfigFile(folder.write(name, text), A::Plain::format(), automata::kPlainFile);
        EXPECT_TRUE(content.ok()) << content.error();
        return content.ok() ? std::move(*content) : automata::ConfigContent{};
    }
    static std::vector<std::string> fileRows() { return {T::kFileRows.begin(), T::kFileRows.end()}; }
    static support::Result<> startFromFile(Session& s, automata::ConfigContent content, const Choice& choice,
                                           const std::string& name) {
        support::Result<> started;
        testing_support::traceOf([&] { started = s.startFromFile(std::move(content), choice, name); });
        if (started) s.enter(session::RunState::Ready);
        return started;
    }

    static void advance(Session& s, int steps) {
        testing_support::traceOf([&] {
            for (int k = 0; k < steps; ++k) s.advance();
        });
    }
    static void restoreTo(Session& s, int drawFrom) {
        testing_support::traceOf([&] { s.restoreTo(drawFrom); });
    }

protected:
    Session session_{T::kFlat, T::kIsometric};
};

/// The history CSV a session's own lists give: one row per entry, side 0's lists, then when
/// comparing side 1's and the damage.
template <class A>
std::string csvOfLists(const session::Session<A>& s, const std::string& header) {
    std::vector<const std::vector<double>*> lists;
    for (int side = 0; side < s.sides(); ++side)
        for (std::size_t k = 0; k < simulation::Simulation<A>::kLists; ++k) lists.push_back(&s.simulation(side).history(k));
    if (s.comparing()) lists.push_back(&s.damage());
    std::string csv = header + "\n";
    for (std::size_t i = 0; i < lists.front()->size(); ++i) {
        csv += std::to_string(i);
        for (const std::vector<double>* list : lists) csv += "," + std::to_string(static_cast<long long>(list->at(i)));
        csv += "\n";
    }
    return csv;
}

}  // namespace session_testing
