// Tables of handler instantiations, so a family picks the one template
// instance for a run-time size and mode combination.
#pragma once

#include <array>
#include <utility>

#include "cpu/decode.h"

// Every size other than 1 and 2 lands on the long entry, so a selector must reject invalid sizes
// itself before it picks from a table.
constexpr int sizeIndex(int size) { return size == 1 ? 0 : size == 2 ? 1 : 2; }
constexpr int sizeAt(int index) { return index == 0 ? 1 : index == 1 ? 2 : 4; }

// H<M>::run
template <template <Mode> class H>
InstructionHandler pickMode(Mode m) {
    // Taking the address of each run instantiates H for all modes, including those the decoder
    // rejects for that family, so H must compile for every Mode. Mode values must run from 0 to
    // MODE_COUNT - 1.
    static constexpr auto table = []<int... I>(std::integer_sequence<int, I...>) {
        return std::array<InstructionHandler, MODE_COUNT>{&H<Mode(I)>::run...};
    }(std::make_integer_sequence<int, MODE_COUNT>{});
    return table[int(m)];
}

// H<Size, M>::run
template <template <int, Mode> class H>
InstructionHandler pickSizeMode(int size, Mode m) {
    static constexpr auto table = []<int... I>(std::integer_sequence<int, I...>) {
        return std::array<InstructionHandler, 3 * MODE_COUNT>{&H<sizeAt(I / MODE_COUNT), Mode(I % MODE_COUNT)>::run...};
    }(std::make_integer_sequence<int, 3 * MODE_COUNT>{});
    // Sizes are the rows and modes the columns: size 2 gives MODE_COUNT + m, matching the division
    // and remainder above.
    return table[sizeIndex(size) * MODE_COUNT + int(m)];
}

// H<Size, S, D>::run
template <template <int, Mode, Mode> class H>
InstructionHandler pickSizeModeMode(int size, Mode s, Mode d) {
    constexpr int N = MODE_COUNT * MODE_COUNT;
    static constexpr auto table = []<int... I>(std::integer_sequence<int, I...>) {
        return std::array<InstructionHandler, 3 * N>{
            &H<sizeAt(I / N), Mode((I % N) / MODE_COUNT), Mode(I % MODE_COUNT)>::run...};
    }(std::make_integer_sequence<int, 3 * N>{});
    // The destination varies fastest, then the source, then the size; the template arguments above
    // undo the same order.
    return table[sizeIndex(size) * N + int(s) * MODE_COUNT + int(d)];
}
