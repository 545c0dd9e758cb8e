// DrawerLattices: the plain and the memory lattice a drawer owns, and which one is active.
#pragma once

#include <filesystem>

namespace display {

/// Owns one `Plain` lattice and one `Memory` lattice (a subclass of `Plain`) and forwards to
/// the active one: the memory lattice when `latticeType()` is not 0, else the plain one.
/// Switching carries the cells of the active lattice over to the other.
template <class Plain, class Memory>
class DrawerLattices {
public:
    int latticeType() const { return latticeType_; }
    void setLatticeType(int type) { latticeType_ = type; }

    /// Step count of the active lattice.
    int getCurrentTime() const { return active().times(); }

    /// Empties the active lattice only.
    void clear() { active().clear(); }

    /// Writes the active lattice to `path`; false when the file cannot be written.
    bool saveCurrentLattice(const std::filesystem::path& path) const { return active().save(path); }

    Plain& active() { return latticeType_ != 0 ? memory_ : plain_; }
    const Plain& active() const { return latticeType_ != 0 ? memory_ : plain_; }
    const Plain& plainLattice() const { return plain_; }
    const Memory& memoryLattice() const { return memory_; }

protected:
    DrawerLattices() = default;
    ~DrawerLattices() = default;

    /// Steps the active lattice, unless it has no cells yet (nothing has been set up or loaded).
    void stepActive() {
        if (active().evolutionSpace().size() > 0) active().evolution();
    }

    /// When the memory lattice is active, gives the plain lattice its size and cells.
    void carryToPlain() {
        if (latticeType_ == 0) return;
        plain_.setDimensions(memory_.getRing(), memory_.getLines());
        plain_.changeSpace(memory_.evolutionSpace());
    }

    /// When the plain lattice is active, gives the memory lattice its size and cells, with a
    /// memory of depth `tau` that starts from those cells: carried cells keep their states and
    /// the first step with memory sees them, not an empty history.
    void carryToMemory(int tau) {
        if (latticeType_ != 0) return;
        memory_.setDimensions(plain_.getRing(), plain_.getLines(), tau);
        memory_.changeSpace(plain_.evolutionSpace());
        memory_.restartHistory();
    }

    Plain plain_;
    Memory memory_;
    int latticeType_ = 0;
};

}  // namespace display
