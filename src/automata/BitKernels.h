// BitKernels: the bit-sliced step and choice written once over a vector of words `O`, for each
// path's source to compile with its own instructions. Included by BitKernels*.cpp only, after
// automata/BitPlanes.h, each inside a namespace of its own and with PACKED_TARGET naming its
// instructions, so that no function compiled for one processor is taken for another's.
//
// `O` gives: T (a vector of kWords words), load, store, set1, zero, ones, and_, or_, xor_,
// andnot(a, b) = ~a & b, west(c, p) / east(c, p) (every bit's neighbour to the left / right,
// from the words around p, which hold c), xor3, maj (the majority of three), mux(s, a, b) (b
// where s, else a), xorAnd(a, b, c) = a ^ (b & c), andXor(a, b, c) = a & (b ^ c),
// orAnd(a, b, c) = a | (b & c), andXnor(a, b, c) = a & ~(b ^ c), isZero(a), and a population count
// accumulated in Acc: zeroAcc, addCount, total.

#ifndef PACKED_TARGET
#error "a kernel source names its instructions first"
#endif

template <class O>
struct Triple {
    typename O::T c;   // the cell itself
    typename O::T s0;  // bit 0 of the count of the cell and its two horizontal neighbours
    typename O::T s1;  // bit 1
};

template <class O>
PACKED_TARGET __attribute__((always_inline)) inline Triple<O> tripleAt(const Word* p) {
    const auto c = O::load(p);
    const auto w = O::west(c, p);
    const auto e = O::east(c, p);
    return {c, O::xor3(w, c, e), O::maj(w, c, e)};
}

// The mux tree over the block count's bits t0..t3 (0..9) of a table of constants: `a[k]` the
// entry 2k, `d[k]` entries 2k and 2k+1 XORed, so that the first level is a ^ (d & t0).
template <class O>
PACKED_TARGET __attribute__((always_inline)) inline typename O::T select(const typename O::T* a, const typename O::T* d,
                                                                typename O::T t0, typename O::T t1,
                                                                typename O::T t2, typename O::T t3) {
    const auto m0 = O::xorAnd(a[0], d[0], t0);
    const auto m1 = O::xorAnd(a[1], d[1], t0);
    const auto m2 = O::xorAnd(a[2], d[2], t0);
    const auto m3 = O::xorAnd(a[3], d[3], t0);
    const auto m4 = O::xorAnd(a[4], d[4], t0);
    const auto q0 = O::mux(t1, m0, m1);
    const auto q1 = O::mux(t1, m2, m3);
    return O::mux(t3, O::mux(t2, q0, q1), m4);
}

// Adds `now` and takes `old` off every cell's count (Bits planes `countPlane` words apart),
// a borrow or a carry rippling up from bit 0 where the two differ.
template <class O, int Bits, bool SkipUnchanged>
PACKED_TARGET __attribute__((always_inline)) inline void pushCount(Word* count, std::size_t countPlane, typename O::T old,
                                                          typename O::T now) {
    auto carry = O::xor_(old, now);
    // Where no cell of the vector changes (the settled or empty parts of a Life-like lattice),
    // the counts' lines stay clean, and nothing has to write them back. The excitable medium's
    // cells change too often for the test to pay.
    if constexpr (SkipUnchanged)
        if (O::isZero(carry)) return;
    const auto leaving = O::andnot(now, old);
    for (int b = 0; b < Bits; ++b) {
        Word* at = count + static_cast<std::size_t>(b) * countPlane;
        const auto bit = O::load(at);
        O::store(at, O::xor_(bit, carry));
        // Adding: a carry where the bit was 1; taking off: a borrow where it was 0.
        carry = O::andXor(carry, bit, leaving);
    }
}

// The rule's tables as vectors, for select().
template <class O>
struct Selection {
    typename O::T deadA[5], deadD[5], aliveA[5], aliveD[5];

    PACKED_TARGET explicit Selection(const BlockTables& t) {
        for (int k = 0; k < 5; ++k) {
            deadA[k] = O::set1(t.dead[2 * k]);
            deadD[k] = O::set1(t.dead[2 * k] ^ t.dead[2 * k + 1]);
            aliveA[k] = O::set1(t.alive[2 * k]);
            aliveD[k] = O::set1(t.alive[2 * k] ^ t.alive[2 * k + 1]);
        }
    }
};

// The next states of one vector of row r at word i from the triples of the rows around it,
// written (and pushed into the history's counts with Bits above 0) and counted.
template <class O, int States, int Bits>
PACKED_TARGET __attribute__((always_inline)) inline void cellsAt(const Selection<O>& sel, const Triple<O>& up,
                                                                const Triple<O>& mid, const Triple<O>& down,
                                                                typename O::T mask, const StepPlanes& p,
                                                                std::size_t words, int r, int i,
                                                                typename O::Acc& count0, typename O::Acc& count1) {
    using T = typename O::T;
    // The block count, 0..9, as the bits t0..t3: the three triples' bits 0 added, then their
    // bits 1 with the carry.
    const T t0 = O::xor3(up.s0, mid.s0, down.s0);
    const T k = O::maj(up.s0, mid.s0, down.s0);
    const T p1 = O::xor3(up.s1, mid.s1, down.s1);
    const T q = O::maj(up.s1, mid.s1, down.s1);
    const T t1 = O::xor_(p1, k);
    const T c2 = O::and_(p1, k);
    const T t2 = O::xor_(q, c2);
    const T t3 = O::and_(q, c2);
    const std::ptrdiff_t at = r * p.outStride + i;
    const std::size_t countAt = static_cast<std::size_t>(r) * words + static_cast<std::size_t>(i);
    if constexpr (States == 2) {
        const T dead = select<O>(sel.deadA, sel.deadD, t0, t1, t2, t3);
        const T alive = select<O>(sel.aliveA, sel.aliveD, t0, t1, t2, t3);
        const T next = O::and_(O::mux(mid.c, dead, alive), mask);
        Word* out = p.out[0] + at;
        if constexpr (Bits > 0) {
            // An entry that stays what it was is neither counted nor written again (pushCount).
            const T old = O::load(out);
            if (!O::isZero(O::xor_(old, next))) {
                pushCount<O, Bits, false>(p.counts[0] + countAt, p.countPlane, old, next);
                O::store(out, next);
            }
        } else {
            O::store(out, next);
        }
        count0 = O::addCount(count0, next);
    } else {
        // A resting cell has no excited bit of its own in the block, so its block count is its
        // neighbours'.
        const T refractory = O::load(p.in[1] + r * p.inStride + i);
        const T resting = O::andnot(O::or_(mid.c, refractory), mask);
        const T fires = O::and_(resting, select<O>(sel.deadA, sel.deadD, t0, t1, t2, t3));
        const T tired = O::and_(mid.c, mask);
        Word* out0 = p.out[0] + at;
        Word* out1 = p.out[1] + at;
        if constexpr (Bits > 0) {
            pushCount<O, Bits, false>(p.counts[0] + countAt, p.countPlane, O::load(out0), fires);
            pushCount<O, Bits, false>(p.counts[1] + countAt, p.countPlane, O::load(out1), tired);
        }
        O::store(out0, fires);
        O::store(out1, tired);
        count0 = O::addCount(count0, fires);
        count1 = O::addCount(count1, tired);
    }
}

template <class O, int States, int Bits>
PACKED_TARGET std::array<std::int64_t, 2> stepOf(const PlaneShape& shape, const StepPlanes& p, const BlockTables& t) {
    using T = typename O::T;
    constexpr int L = O::kWords;
    const Selection<O> sel(t);
    const int rows = shape.rows;
    const std::ptrdiff_t inStride = p.inStride;
    const std::size_t words = static_cast<std::size_t>(shape.words);
    typename O::Acc count0 = O::zeroAcc();
    typename O::Acc count1 = O::zeroAcc();
    // Strips one vector wide down every row: each row's triple sums are worked out once and
    // serve the rows above, at and below it from registers.
    for (int i = 0; i < shape.words; i += L) {
        const T mask = O::load(p.tailMask + i);
        const Word* in0 = p.in[0] + i;
        Triple<O> up = tripleAt<O>(in0 + (rows - 1) * inStride);
        Triple<O> mid = tripleAt<O>(in0);
        for (int r = 0; r < rows; ++r) {
            const int below = r + 1 == rows ? 0 : r + 1;
            const Triple<O> down = tripleAt<O>(in0 + below * inStride);
            cellsAt<O, States, Bits>(sel, up, mid, down, mask, p, words, r, i, count0, count1);
            up = mid;
            mid = down;
        }
    }
    return {O::total(count0), O::total(count1)};
}

// Bit-sliced comparison of the Bits-bit numbers `x` with the constant `k`: greater and equal.
template <class O, int Bits>
PACKED_TARGET __attribute__((always_inline)) inline void compareWith(const typename O::T* x, int k, typename O::T& greater,
                                                            typename O::T& equal) {
    greater = O::zero();
    equal = O::ones();
    for (int b = Bits - 1; b >= 0; --b) {
        if ((k >> b) & 1) {
            equal = O::and_(equal, x[b]);
        } else {
            greater = O::orAnd(greater, equal, x[b]);
            equal = O::andnot(x[b], equal);
        }
    }
}

// The same for two numbers.
template <class O, int Bits>
PACKED_TARGET __attribute__((always_inline)) inline void compareBoth(const typename O::T* x, const typename O::T* y,
                                                            typename O::T& greater, typename O::T& equal) {
    greater = O::zero();
    equal = O::ones();
    for (int b = Bits - 1; b >= 0; --b) {
        greater = O::orAnd(greater, equal, O::andnot(y[b], x[b]));
        equal = O::andXnor(equal, x[b], y[b]);
    }
}

// 2x + y, Bits + 2 bits, of two Bits-bit numbers.
template <class O, int Bits>
PACKED_TARGET __attribute__((always_inline)) inline void twicePlus(const typename O::T* x, const typename O::T* y,
                                                          typename O::T* sum) {
    sum[0] = y[0];
    auto carry = O::zero();
    for (int b = 1; b <= Bits; ++b) {
        const auto a = x[b - 1];
        const auto c = b < Bits ? y[b] : O::zero();
        sum[b] = O::xor3(a, c, carry);
        carry = O::maj(a, c, carry);
    }
    sum[Bits + 1] = carry;
}

// The choice of row r of a Life-like lattice.
template <class O, int Bits>
PACKED_TARGET __attribute__((always_inline)) inline void chooseLifeRow(ChoiceKind kind, int tau, const PlaneShape& shape,
                                                                      const ChoicePlanes& p, int r) {
    using T = typename O::T;
    constexpr int L = O::kWords;
    const std::size_t words = static_cast<std::size_t>(shape.words);
    const int half = tau / 2;
    const bool even = tau % 2 == 0;
    const std::size_t row = static_cast<std::size_t>(r) * words;
    Word* out = p.out[0] + r * p.outStride;
    for (std::size_t i = 0; i < words; i += L) {
        const T mask = O::load(p.tailMask + i);
        T c[Bits];
        for (int b = 0; b < Bits; ++b) c[b] = O::load(p.counts[0] + b * p.countPlane + row + i);
        const T newest = O::load(p.newest[0] + row + i);
        T chosen;
        if (kind == ChoiceKind::kMost || kind == ChoiceKind::kLeast) {
            T greater, equal;
            compareWith<O, Bits>(c, half, greater, equal);
            // Twice the count against tau: above half wins for the most frequent state, below
            // it for the least; exactly half (an even tau) keeps the newest entry.
            const T tie = even ? equal : O::zero();
            const T wins = kind == ChoiceKind::kMost ? greater : O::andnot(O::or_(greater, tie), O::ones());
            chosen = O::or_(wins, O::and_(tie, newest));
        } else if (kind == ChoiceKind::kEven) {
            chosen = O::andnot(c[0], O::ones());
        } else {
            chosen = newest;
        }
        O::store(out + i, O::and_(chosen, mask));
    }
}

// The choice of row r of the excitable medium.
template <class O, int Bits>
PACKED_TARGET __attribute__((always_inline)) inline void chooseExcitableRow(ChoiceKind kind, int tau,
                                                                           const PlaneShape& shape,
                                                                           const ChoicePlanes& p, int r) {
    using T = typename O::T;
    constexpr int L = O::kWords;
    const std::size_t words = static_cast<std::size_t>(shape.words);
    // All three counts equal happens only when tau is a multiple of 3, at tau / 3 each.
    const bool ties = tau % 3 == 0;
    const int third = tau / 3;
    const std::size_t row = static_cast<std::size_t>(r) * words;
    Word* outExcited = p.out[0] + r * p.outStride;
    Word* outRefractory = p.out[1] + r * p.outStride;
    for (std::size_t i = 0; i < words; i += L) {
        const T mask = O::load(p.tailMask + i);
        T c1[Bits], c2[Bits];
        for (int b = 0; b < Bits; ++b) {
            c1[b] = O::load(p.counts[0] + b * p.countPlane + row + i);
            c2[b] = O::load(p.counts[1] + b * p.countPlane + row + i);
        }
        T excited = O::zero();
        T refractory = O::zero();
        T undecided = O::zero();
        if (kind != ChoiceKind::kRest) {
            // With c0 = tau - c1 - c2: c1 against c0 is 2 c1 + c2 against tau, c2 against c0 is
            // c1 + 2 c2 against tau.
            T x[Bits + 2], y[Bits + 2];
            twicePlus<O, Bits>(c1, c2, x);
            twicePlus<O, Bits>(c2, c1, y);
            T xAbove, xEqual, yAbove, yEqual, twoAbove, twoEqual;
            compareWith<O, Bits + 2>(x, tau, xAbove, xEqual);
            compareWith<O, Bits + 2>(y, tau, yAbove, yEqual);
            compareBoth<O, Bits>(c2, c1, twoAbove, twoEqual);
            if (kind == ChoiceKind::kMost) {
                // Excited beats rest, refractory beats the better of the two; ties go down.
                refractory = O::and_(yAbove, twoAbove);
                excited = O::andnot(refractory, xAbove);
            } else {
                const T xBelow = O::andnot(O::or_(xAbove, xEqual), O::ones());
                const T yBelow = O::andnot(O::or_(yAbove, yEqual), O::ones());
                const T twoBelow = O::andnot(O::or_(twoAbove, twoEqual), O::ones());
                refractory = O::and_(yBelow, twoBelow);
                excited = O::andnot(refractory, xBelow);
            }
            // 2 c1 + c2 = c1 + 2 c2 = tau exactly when c1 = c2 = c0.
            undecided = O::and_(xEqual, yEqual);
        } else if (ties) {
            T g1, e1, g2, e2;
            compareWith<O, Bits>(c1, third, g1, e1);
            compareWith<O, Bits>(c2, third, g2, e2);
            undecided = O::and_(e1, e2);
        }
        if (ties) {
            excited = O::mux(undecided, excited, O::load(p.newest[0] + row + i));
            refractory = O::mux(undecided, refractory, O::load(p.newest[1] + row + i));
        }
        O::store(outExcited + i, O::and_(excited, mask));
        O::store(outRefractory + i, O::and_(refractory, mask));
    }
}

template <class O, int States, int Bits>
PACKED_TARGET __attribute__((always_inline)) inline void chooseRow(ChoiceKind kind, int tau, const PlaneShape& shape,
                                                                  const ChoicePlanes& p, int r) {
    if constexpr (States == 2)
        chooseLifeRow<O, Bits>(kind, tau, shape, p, r);
    else
        chooseExcitableRow<O, Bits>(kind, tau, shape, p, r);
}

// The triple sums of row r of plane `in` into `into`: bit 0 of every sum, then bit 1.
template <class O>
PACKED_TARGET __attribute__((always_inline)) inline void takeSums(const Word* row, int words, Word* into) {
    for (int i = 0; i < words; i += O::kWords) {
        const Triple<O> t = tripleAt<O>(row + i);
        O::store(into + i, t.s0);
        O::store(into + words + i, t.s1);
    }
}

// A step with memory in one pass over the rows: each row is chosen a few rows ahead of the row
// stepped, so that its counts are still in the nearest cache when the step pushes its new states
// into them. `c.out` are the planes `p.in` reads. Each row's triple sums are taken once, into
// `p.scratch`, and serve the rows above, at and below it.
template <class O, int States, int Bits>
PACKED_TARGET std::array<std::int64_t, 2> stepChoosingOf(ChoiceKind kind, int tau, const PlaneShape& shape,
                                                         const ChoicePlanes& c, const StepPlanes& p,
                                                         const BlockTables& t) {
    using T = typename O::T;
    constexpr int L = O::kWords;
    const Selection<O> sel(t);
    const int rows = shape.rows;
    const int wordCount = shape.words;
    const std::size_t words = static_cast<std::size_t>(wordCount);
    auto choose = [&](int r) PACKED_TARGET {
        chooseRow<O, States, Bits>(kind, tau, shape, c, r);
        guardRow(c.out[0] + r * c.outStride, shape.columns);
    };
    auto rowOf = [&](int r) { return p.in[0] + r * p.inStride; };
    // Rows are chosen this far ahead of the row stepped: the least that has every row chosen
    // before the step takes its sums, and its counts still in the nearest cache when it pushes.
    constexpr int kAhead = 2;
    choose(rows - 1);
    for (int r = 0; r < kAhead && r < rows - 1; ++r) choose(r);
    Word* sums[3] = {p.scratch, p.scratch + 2 * words, p.scratch + 4 * words};
    takeSums<O>(rowOf(rows - 1), wordCount, sums[0]);
    takeSums<O>(rowOf(0), wordCount, sums[1]);
    typename O::Acc count0 = O::zeroAcc();
    typename O::Acc count1 = O::zeroAcc();
    for (int r = 0; r < rows; ++r) {
        if (r + kAhead < rows - 1) choose(r + kAhead);
        takeSums<O>(rowOf(r + 1 == rows ? 0 : r + 1), wordCount, sums[2]);
        const Word* mid = rowOf(r);
        for (int i = 0; i < wordCount; i += L) {
            const T mask = O::load(p.tailMask + i);
            const Triple<O> up{O::zero(), O::load(sums[0] + i), O::load(sums[0] + words + i)};
            const Triple<O> at{O::load(mid + i), O::load(sums[1] + i), O::load(sums[1] + words + i)};
            const Triple<O> down{O::zero(), O::load(sums[2] + i), O::load(sums[2] + words + i)};
            cellsAt<O, States, Bits>(sel, up, at, down, mask, p, words, r, i, count0, count1);
        }
        Word* const free = sums[0];
        sums[0] = sums[1];
        sums[1] = sums[2];
        sums[2] = free;
    }
    return {O::total(count0), O::total(count1)};
}

template <class O, int States>
std::array<std::int64_t, 2> stepByBits(int bits, const PlaneShape& s, const StepPlanes& p, const BlockTables& t) {
    switch (bits) {
    case 0: return stepOf<O, States, 0>(s, p, t);
    case 1: return stepOf<O, States, 1>(s, p, t);
    case 2: return stepOf<O, States, 2>(s, p, t);
    case 3: return stepOf<O, States, 3>(s, p, t);
    case 4: return stepOf<O, States, 4>(s, p, t);
    case 5: return stepOf<O, States, 5>(s, p, t);
    default: return stepOf<O, States, 6>(s, p, t);
    }
}

template <class O>
std::array<std::int64_t, 2> stepAny(int states, const PlaneShape& s, const StepPlanes& p, const BlockTables& t) {
    return states == 2 ? stepByBits<O, 2>(p.countBits, s, p, t) : stepByBits<O, 3>(p.countBits, s, p, t);
}

// By the number of count bits, which the loops over them unroll by.
template <class O, int States, class Call>
auto byBits(int bits, Call call) {
    switch (bits) {
    case 1: return call.template operator()<States, 1>();
    case 2: return call.template operator()<States, 2>();
    case 3: return call.template operator()<States, 3>();
    case 4: return call.template operator()<States, 4>();
    case 5: return call.template operator()<States, 5>();
    default: return call.template operator()<States, 6>();
    }
}

template <class O>
std::array<std::int64_t, 2> stepChoosingAny(int states, ChoiceKind kind, int tau, const PlaneShape& s,
                                            const ChoicePlanes& c, const StepPlanes& p, const BlockTables& t) {
    auto call = [&]<int States, int Bits>() { return stepChoosingOf<O, States, Bits>(kind, tau, s, c, p, t); };
    return states == 2 ? byBits<O, 2>(p.countBits, call) : byBits<O, 3>(p.countBits, call);
}
