#pragma once

// -1, 0 or 1 as a is below, equal to or above b: the three-way answer of the indexes and filters,
// from operator< alone.
template <typename T>
constexpr int CompareThreeWay(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}
