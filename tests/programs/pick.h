// One of a table's values, drawn from raw mt19937 output, which is the same on every
// platform (the standard distributions are not): for the generated inputs.
#pragma once

#include <cstddef>
#include <random>

template <typename T, std::size_t N>
const T& pick(std::mt19937& rng, const T (&from)[N]) {
    return from[rng() % N];
}
