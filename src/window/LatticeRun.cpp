#include "window/LatticeRun.h"

#include "window/SideBySide.h"

namespace window {

QImage LatticeRun::step() {
    // An isometric picture before its first stack has nothing to lay a step on: nothing steps.
    if (session().view() == session::View::Isometric && !hasStack(0)) return nextSide(0);
    session().advance();
    return stepped();
}

LatticeRun::Batch LatticeRun::stepWhile(const std::function<bool()>& goOn) {
    const bool isometric = session().view() == session::View::Isometric;
    // Nothing to step, or no stack to lay the steps on: one tick, as step() makes it.
    if (!session().hasLattice() || (isometric && !hasStack(0))) return {step(), 0};
    int steps = 0;
    QImage picture;
    do {
        session().advance();
        ++steps;
        if (isometric) picture = stepped();
    } while (goOn() && !session().historyFull());
    if (!isometric) picture = flat();
    return {std::move(picture), steps};
}

QImage LatticeRun::stepped() {
    if (session().view() == session::View::Isometric) return ofSides([this](int side) { return nextSide(side); });
    return flat();
}

QImage LatticeRun::flat() {
    return ofSides([this](int side) { return flatSide(side); });
}

QImage LatticeRun::restacked() {
    return ofSides([this](int side) { return restackedSide(side); });
}

QImage LatticeRun::ofSides(const std::function<QImage(int)>& picture) {
    QImage first = picture(0);
    if (!session().comparing()) return first;
    const QImage second = picture(1);
    return sideBySide(first, second, QString::fromStdString(session().settings(0, true)),
                      QString::fromStdString(session().settings(1, true)));
}

}  // namespace window
