// RunState: the run states of a simulation window and the one table of what its run controls
// offer in each. Qt-free.
#pragma once

#include <array>
#include <cstddef>

namespace session {

/// Idle: no lattice to run (at opening, after Clear). Ready: a lattice stands still (after Start,
/// Stop, Pause). Running: animated by Run, which now reads "Stop". Playing: animated by Play.
enum class RunState { Idle, Ready, Running, Playing };

/// Whether the timer animates the lattice: the states Pause and Stop end.
constexpr bool isAnimating(RunState state) { return state == RunState::Running || state == RunState::Playing; }

/// Which run controls are enabled in a state, and Run's caption. Play is never disabled: it
/// starts from Idle too, and does nothing while animating.
struct RunControls {
    bool start;
    bool run;
    bool step;
    bool clear;
    bool pause;
    const char* runCaption;
};

inline constexpr std::array<RunControls, 4> kRunControls{{
    //  start  run    step   clear  pause  Run's caption
    {true, false, false, false, false, "Run"},   // Idle
    {true, true, true, true, false, "Run"},      // Ready
    {false, true, false, false, false, "Stop"},  // Running
    {false, false, false, true, true, "Run"},    // Playing
}};

constexpr const RunControls& runControls(RunState state) { return kRunControls[static_cast<std::size_t>(state)]; }

}  // namespace session
