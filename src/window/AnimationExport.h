// AnimationExport: Export animation…: the lattice picture and the pictures of the next steps
// recorded as an animated GIF.
#pragma once

#include "window/RunState.h"
#include "desktop/UserDialogs.h"

#include <QImage>

#include <functional>
#include <optional>

class QWidget;

namespace window {

/// The animation export of one window; dialogs and alerts go to `parent`.
class AnimationExport {
public:
    /// The most steps one recording takes.
    static constexpr int kMostSteps = 10000;

    AnimationExport(desktop::UserDialogs& dialogs, QWidget* parent) : dialogs_(dialogs), parent_(parent) {}

    /// What a recording needs of its window.
    struct Lattice {
        /// The picture shown now, the first frame.
        QImage picture;
        /// Milliseconds between two steps of the window's animation: each frame's time.
        int periodMs = 100;
        /// Makes one step and shows it, the window answering meanwhile; the picture shown after
        /// it, or nothing when the program is ending.
        std::function<std::optional<QImage>()> step;
        /// How many of the steps already made can be recorded again, from step `firstBack`,
        /// and the return to that step, shown, answering its picture.
        int stepsBack = 0;
        int firstBack = 0;
        std::function<QImage()> goBack;
    };

    /// Refused while the lattice runs and where Step is not offered (before the first Start,
    /// after Clear); `hasLattice` tells those two apart. Otherwise asks how many steps to record
    /// and where, then writes the picture shown and the pictures
    /// of that many steps, each made by `lattice.step`, to a looping GIF. When steps already
    /// made can be made again (`lattice.stepsBack`), it first asks whether to record the next
    /// steps or those: then the lattice goes back to the first of them and steps to where it was. A progress with Cancel
    /// shows meanwhile; a cancelled, interrupted or failed recording stops after a whole step and
    /// leaves no file under the chosen name (and an existing one as it was). A file that cannot be
    /// made is said before any step. Answers the steps made.
    int record(RunState state, bool hasLattice, const Lattice& lattice);

    /// A GIF frame's time, in the hundredths of a second the format counts, for `periodMs`
    /// milliseconds: rounded, and at least one.
    static int hundredths(int periodMs);

private:
    desktop::UserDialogs& dialogs_;
    QWidget* parent_;
};

}  // namespace window
