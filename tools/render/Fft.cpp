/*
 * Computes an in-place iterative radix-2 Cooley-Tukey transform. The data is first put in
 * bit-reversed index order. Butterflies then combine it over spans that double from 2 to the full
 * size, and all of them read one table of twiddle factors. The inverse uses the opposite angle and
 * divides by the size at the end. nextPowerOfTwo gives a size that callers can pad to.
 */
#include "Fft.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace QBK::Render
{

namespace
{
void bitReversePermutation(std::vector<std::complex<double>>& data)
{
    const size_t size = data.size();
    // j holds the bit-reversed value of i and is advanced by adding 1 from the top bit down: for
    // size 8, i = 1 gives j = 4, i = 2 gives j = 2, and i = 3 gives j = 6.
    for (size_t i = 1, j = 0; i < size; ++i)
    {
        size_t bit = size >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Swapping only when i < j exchanges each pair once; swapping again at the mirror index
        // would undo it.
        if (i < j)
            std::swap(data[i], data[j]);
    }
}
} // namespace

size_t nextPowerOfTwo(size_t n)
{
    size_t size = 1;
    // An n of 0 or 1 gives 1, and a power of two comes back unchanged; 5 gives 8.
    while (size < n)
        size <<= 1;
    return size;
}

void fft(std::vector<std::complex<double>>& data, bool inverse)
{
    const size_t size = data.size();
    if (size == 0 || (size & (size - 1)) != 0)
        throw std::invalid_argument("fft: the size must be a power of two");

    bitReversePermutation(data);

    // Twiddles from the exact angle, once: a rotating product would drift over the millions
    // of points of a long sweep.
    const double sign = inverse ? 1.0 : -1.0;
    std::vector<std::complex<double>> twiddles(size / 2);
    for (size_t k = 0; k < size / 2; ++k)
        twiddles[k] =
            std::polar(1.0, sign * 2.0 * pi * static_cast<double>(k) / static_cast<double>(size));

    for (size_t span = 2; span <= size; span <<= 1)
    {
        const size_t half = span / 2;
        // stride maps the span's k onto the full-size table, so twiddles[k * stride] is the span's
        // own root; for size 8 and span 4, stride is 2.
        const size_t stride = size / span;
        for (size_t start = 0; start < size; start += span)
            for (size_t k = 0; k < half; ++k)
            {
                const std::complex<double> even = data[start + k];
                const std::complex<double> odd = data[start + k + half] * twiddles[k * stride];
                data[start + k] = even + odd;
                data[start + k + half] = even - odd;
            }
    }
    if (inverse)
        for (auto& value : data)
            value /= static_cast<double>(size);
}

} // namespace QBK::Render
