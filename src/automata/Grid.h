// Grid: a rectangular block of one-byte cell states addressed by row, then column.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <utility>
#include <vector>

namespace automata {

using Cell = std::int8_t;

/// The allocator of the blocks the row steps stream through (grids, history counts, sums): each
/// block starts on a cache line, so that a row whose length is a multiple of 64 reads and
/// writes whole lines, none of its 32-byte vectors split across two.
template <class T>
struct LineAligned {
    using value_type = T;
    static constexpr std::align_val_t kLine{64};

    LineAligned() = default;
    template <class U>
    LineAligned(const LineAligned<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kLine)); }
    // Unsized: clang leaves sized deallocation off unless asked.
    void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, kLine); }

    friend bool operator==(const LineAligned&, const LineAligned&) { return true; }
};

/// A vector whose block starts on a cache line.
template <class T>
using LineVector = std::vector<T, LineAligned<T>>;

/// Owns rows × columns cells in one contiguous block, with a row pointer per row, so that
/// `grid[row][column]` reads a cell and a whole row is one span. Row pointers stay valid until
/// the grid is resized or assigned; a moved-from grid is empty.
class Grid {
public:
    Grid() = default;
    Grid(int columns, int rows) { resize(columns, rows); }

    Grid(const Grid& other) : columns_(other.columns_), rows_(other.rows_), cells_(other.cells_) {
        pointRows();
    }
    Grid& operator=(const Grid& other) {
        if (this != &other) {
            columns_ = other.columns_;
            rows_ = other.rows_;
            cells_ = other.cells_;
            pointRows();
        }
        return *this;
    }
    // Moving a vector keeps its buffer, so the moved row pointers stay valid.
    Grid(Grid&& other) noexcept { *this = std::move(other); }
    Grid& operator=(Grid&& other) noexcept {
        columns_ = other.columns_;
        rows_ = other.rows_;
        cells_ = std::move(other.cells_);
        rowPointers_ = std::move(other.rowPointers_);
        other.columns_ = other.rows_ = 0;
        other.cells_.clear();
        other.rowPointers_.clear();
        return *this;
    }

    /// Replaces the grid by one of the given size with every cell 0.
    void resize(int columns, int rows) {
        assert(columns >= 0 && rows >= 0 && "a grid size cannot be negative");
        columns_ = columns;
        rows_ = rows;
        cells_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
        pointRows();
    }

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    std::size_t size() const { return cells_.size(); }

    Cell* operator[](int row) { return rowPointers_[static_cast<std::size_t>(row)]; }
    const Cell* operator[](int row) const { return rowPointers_[static_cast<std::size_t>(row)]; }

    /// The row pointers, one per row, for callers that walk rows by pointer.
    Cell* const* rowPointers() { return rowPointers_.data(); }
    const Cell* const* rowPointers() const { return rowPointers_.data(); }

    std::span<Cell> row(int r) { return {(*this)[r], static_cast<std::size_t>(columns_)}; }
    std::span<const Cell> row(int r) const { return {(*this)[r], static_cast<std::size_t>(columns_)}; }

    /// Every cell, row 0 first.
    std::span<Cell> cells() { return cells_; }
    std::span<const Cell> cells() const { return cells_; }

    void fill(Cell value) { std::fill(cells_.begin(), cells_.end(), value); }

    bool sameShape(const Grid& other) const {
        return columns_ == other.columns_ && rows_ == other.rows_;
    }
    friend bool operator==(const Grid& a, const Grid& b) {
        return a.sameShape(b) && a.cells_ == b.cells_;
    }

private:
    void pointRows() {
        rowPointers_.resize(static_cast<std::size_t>(rows_));
        for (int r = 0; r < rows_; ++r)
            rowPointers_[static_cast<std::size_t>(r)] =
                cells_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_);
    }

    int columns_ = 0;
    int rows_ = 0;
    LineVector<Cell> cells_;
    std::vector<Cell*> rowPointers_;
};

}  // namespace automata
