/*
 * Turns a run of lattice steps into a GIF within one call: it refuses or asks first, then opens
 * the file, then steps. Until the file is open the lattice is not moved, so each refusal or
 * cancelled question simply answers 0. From there lattice and writer go in lockstep: one step, one
 * frame, one progress update. A failed write, a cancel or the program's end leaves the loop early,
 * and the steps made by then are still the answer.
 */
#include "window/AnimationExport.h"

#include "graphics/GifWriter.h"

#include <algorithm>
#include <memory>
#include <string>

namespace window {
namespace {

const desktop::FileKind kAnimationKind{QStringLiteral("Export animation"), QStringLiteral("GIF animations (*.gif)"),
                                       QStringLiteral("gif")};
constexpr int kProposedSteps = 100;

}  // namespace

// Adding 5 before the integer division rounds to the nearest: 100 ms gives 10, 15 gives 2, 14
// gives 1. Periods under 5 ms would come to 0 and are raised to 1.
int AnimationExport::hundredths(int periodMs) { return std::max(1, (periodMs + 5) / 10); }

int AnimationExport::record(RunState state, bool hasLattice, const Lattice& lattice) {
    // Recording steps the lattice as Step does: only where Step is offered.
    if (isAnimating(state)) {
        dialogs_.showError(parent_, QStringLiteral("Stop the simulation before recording an animation."));
        return 0;
    }
    if (!runControls(state).step) {
        dialogs_.showError(parent_, hasLattice ? QStringLiteral("The lattice was cleared: start a simulation, or play "
                                                                "and pause it, before recording an animation.")
                                               : QStringLiteral("There is no lattice to record yet: start a simulation "
                                                                "first."));
        return 0;
    }
    // The steps already made, as far as Back reaches, or the next ones.
    bool again = false;
    if (lattice.stepsBack > 0) {
        // With `firstBack` 40 and `stepsBack` 60, `last` is 100: the offer reads "Steps 40 to
        // 100", which takes 60 steps and 61 pictures.
        const int last = lattice.firstBack + lattice.stepsBack;
        const int answer = dialogs_.ask(
            parent_, {kAnimationKind.title, QStringLiteral("Which steps should the animation show?"),
                      QStringLiteral("Steps %1 to %2 are made already: recording them goes back to step %1, as "
                                     "Back does, and steps to %2 again.")
                          .arg(lattice.firstBack)
                          .arg(last),
                      {QStringLiteral("Next steps…"), QStringLiteral("Steps %1 to %2").arg(lattice.firstBack).arg(last),
                       QStringLiteral("Cancel")}});
        // Answers are positions in the button list above, so reordering the buttons means changing
        // both tests.
        if (answer == 2) return 0;
        again = answer == 1;
    }
    // Steps already made need no number from the user: their count is known, and only held to
    // `kMostSteps`.
    const std::optional<int> steps =
        again ? std::optional<int>(std::min(lattice.stepsBack, kMostSteps))
              : dialogs_.askNumber(parent_, {kAnimationKind.title,
                                             QStringLiteral("Steps to record after the picture shown (1 to %1):")
                                                 .arg(kMostSteps),
                                             kProposedSteps, 1, kMostSteps});
    if (!steps) return 0;
    const std::optional<QString> path = dialogs_.askExportPath(parent_, kAnimationKind);
    if (!path) return 0;

    const auto failed = [&](const std::string& reason) {
        dialogs_.showError(parent_, QStringLiteral("The animation could not be written to %1.").arg(*path),
                           QString::fromStdString(reason));
    };
    // The file is made before the first step: one that cannot be written leaves the lattice alone.
    graphics::GifWriter gif;
    support::Result<> written = gif.open(*path, lattice.picture.size(), hundredths(lattice.periodMs));
    // The first frame costs no step, so N steps give N + 1 frames. `goBack` runs only once the
    // file is open.
    if (written) written = gif.add(again ? lattice.goBack() : lattice.picture);
    if (!written) {
        failed(written.error());
        return 0;
    }
    int made = 0;
    bool going = true;
    {
        // The block destroys the progress before an error alert can be shown below.
        const std::unique_ptr<desktop::Progress> progress = dialogs_.showProgress(
            parent_, kAnimationKind.title,
            *steps == 1 ? QStringLiteral("Recording 1 step into %1…").arg(*path)
                        : QStringLiteral("Recording %1 steps into %2…").arg(QString::number(*steps), *path),
            *steps);
        while (going && made < *steps) {
            const std::optional<QImage> picture = lattice.step();
            if (!picture) {
                going = false;
                break;
            }
            // Counted before the write: the lattice has made this step even if its frame fails.
            ++made;
            written = gif.add(*picture);
            if (!written) break;
            // Asked after the step, so a cancelled recording ends on a whole one.
            going = progress->advance(made);
        }
    }
    // Tested before `going`, which a failed write leaves true; otherwise `finish` would be reached
    // after an error.
    if (!written) {
        failed(written.error());
        return made;
    }
    // Cancelled or interrupted: the writer removes what it wrote as it goes.
    if (!going) return made;
    if (written = gif.finish(); !written) failed(written.error());
    return made;
}

}  // namespace window
