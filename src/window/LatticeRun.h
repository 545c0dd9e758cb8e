// LatticeRun: a session with the pictures of its lattices: what a window lends its worker for a
// step, and takes back with the step's picture. Draws with QImage only, never a widget.
#pragma once

#include "display/LatticePictures.h"
#include "session/Session.h"

#include <QImage>
#include <QSize>

#include <functional>

namespace window {

/// One run and its pictures. A window owns it, and lends it whole to the worker for a step:
/// meanwhile the window neither reads nor changes it.
class LatticeRun {
public:
    virtual ~LatticeRun() = default;

    virtual session::RunSession& session() = 0;
    virtual const session::RunSession& session() const = 0;

    /// Side in pixels of a cell of the flat pictures.
    virtual int cellSize() const = 0;
    /// How many of the last steps show in the isometric picture (-1: all; 0 without a stack).
    virtual int stepsInView() const = 0;
    /// Whether side `side` has an isometric stack yet.
    virtual bool hasStack(int side) const = 0;

    /// One step of every side with its picture: Step's and the animation's.
    QImage step();
    /// Steps of every side, at least one, for as long as `goOn()` holds after each: the fastest
    /// animation's batch. Flat, only the last step is drawn; an isometric stack lays every step
    /// on the one before, so each is drawn. Answers the last picture and the steps made.
    struct Batch {
        QImage picture;
        int steps = 0;
    };
    Batch stepWhile(const std::function<bool()>& goOn);
    /// The pictures of the step just made: flat, or the next of each isometric stack.
    QImage stepped();
    /// The flat pictures of the lattices as they stand.
    QImage flat();
    /// Every isometric stack started again from its lattice alone.
    QImage restacked();
    /// One picture per side from `picture(side)`, side by side under their titles when comparing.
    QImage ofSides(const std::function<QImage(int)>& picture);

protected:
    virtual QImage flatSide(int side) = 0;
    virtual QImage nextSide(int side) = 0;
    virtual QImage restackedSide(int side) = 0;
};

/// The run of a window whose traits name its automaton, plane and states (see SessionController).
template <class Traits>
class RunOf final : public LatticeRun {
public:
    using A = typename Traits::Automaton;
    using Session = session::Session<A>;
    using Pictures = display::LatticePictures<typename Traits::Plane, Traits::kStates>;

    RunOf() : session_(Traits::kFlatOrder, Traits::kIsometricOrder) {}

    Session& typed() { return session_; }
    const Session& typed() const { return session_; }
    Pictures& pictures() { return pictures_; }
    const Pictures& pictures() const { return pictures_; }

    session::RunSession& session() override { return session_; }
    const session::RunSession& session() const override { return session_; }
    int cellSize() const override { return pictures_.cellSize(); }
    int stepsInView() const override { return pictures_.stepsInView(); }
    bool hasStack(int side) const override { return pictures_.plane(side) != nullptr; }

private:
    QImage flatSide(int side) override { return pictures_.flat(side, session_.grid(side)).image(); }
    QImage nextSide(int side) override { return pictures_.nextIsometric(side, session_.grid(side)).image(); }
    QImage restackedSide(int side) override { return pictures_.restacked(side, session_.grid(side)).image(); }

    Session session_;
    Pictures pictures_;
};

}  // namespace window
