#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

// sin and cos of one angle, within a few units of the last place for
// |x| < 1e5 (the library's beyond): the library's calls save and restore
// the rounding mode each time, and cost more than an arc's piece of the
// path check or an arc's first points on the raster. The angle is brought
// to [-pi/4, pi/4] by multiples of pi/2 taken in three parts (each product
// exact), then series to the 15th and 16th power. The quarter turn is
// chosen without a branch, which would fall at random from one arc to the
// next.
inline void SinCos(double x, double& s, double& c)
{
    if (!(std::fabs(x) < 1e5)) {
        s = std::sin(x);
        c = std::cos(x);
        return;
    }
    constexpr double kTwoOverPi = 0.63661977236758134308;
    constexpr double kPio2a = 1.57079632673412561417e+00;  // first 33 bits of pi/2
    constexpr double kPio2b = 6.07710050630396597660e-11;  // the next 33
    constexpr double kPio2c = 2.02226624879595063154e-21;  // the rest
    const long long n = static_cast<long long>(x * kTwoOverPi + (x >= 0.0 ? 0.5 : -0.5));
    const double dn = static_cast<double>(n);
    const double r = ((x - dn * kPio2a) - dn * kPio2b) - dn * kPio2c;
    const double z = r * r;
    const double sr = r + r * z * (-1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040 + z * (1.0 / 362880
                      + z * (-1.0 / 39916800 + z * (1.0 / 6227020800 + z * (-1.0 / 1307674368000.0)))))));
    const double cr = 1.0 + z * (-0.5 + z * (1.0 / 24 + z * (-1.0 / 720 + z * (1.0 / 40320 + z * (-1.0 / 3628800
                      + z * (1.0 / 479001600 + z * (-1.0 / 87178291200.0 + z * (1.0 / 20922789888000.0))))))));
    // Quarters 0 to 3: (sr, cr), (cr, -sr), (-sr, -cr), (-cr, sr).
    const int quarter = static_cast<int>(n & 3);
    const double both[2] = {sr, cr};
    s = both[quarter & 1] * ((quarter & 2) != 0 ? -1.0 : 1.0);
    c = both[(quarter & 1) ^ 1] * (((quarter + 1) & 2) != 0 ? -1.0 : 1.0);
}

// The sines and cosines of two angles (an arc's ends), in the two lanes of
// one register. The series are those of SinCos, summed in pairs of terms
// (z^2 and z^4 taken once) rather than one term after the other: a chain
// of sixteen dependent steps becomes one of six, and a long contour's arcs
// waited on that chain. The sums round a little differently from SinCos's,
// within the same few units of the last place.
inline void SinCos2(double x0, double x1, double& s0, double& c0, double& s1, double& c1)
{
    if (!(std::fabs(x0) < 1e5) || !(std::fabs(x1) < 1e5)) {
        SinCos(x0, s0, c0);
        SinCos(x1, s1, c1);
        return;
    }
    using V = double __attribute__((vector_size(16)));
    constexpr double kTwoOverPi = 0.63661977236758134308;
    constexpr double kPio2a = 1.57079632673412561417e+00;
    constexpr double kPio2b = 6.07710050630396597660e-11;
    constexpr double kPio2c = 2.02226624879595063154e-21;
    const long long n0 = static_cast<long long>(x0 * kTwoOverPi + (x0 >= 0.0 ? 0.5 : -0.5));
    const long long n1 = static_cast<long long>(x1 * kTwoOverPi + (x1 >= 0.0 ? 0.5 : -0.5));
    const V x = {x0, x1};
    const V dn = {static_cast<double>(n0), static_cast<double>(n1)};
    const V r = ((x - dn * kPio2a) - dn * kPio2b) - dn * kPio2c;
    const V z = r * r, z2 = z * z, z4 = z2 * z2;
    // sin r = r + r z (s0 + s1 z + ... + s6 z^6), s_k = (-1)^(k+1) / (2k+3)!
    const V sinLow = (-1.0 / 6 + z * (1.0 / 120)) + z2 * (-1.0 / 5040 + z * (1.0 / 362880));
    const V sinHigh = (-1.0 / 39916800 + z * (1.0 / 6227020800)) + z2 * (-1.0 / 1307674368000.0);
    const V sr = r + (r * z) * (sinLow + z4 * sinHigh);
    // cos r = 1 + z (c0 + c1 z + ... + c7 z^7), c_k = (-1)^(k+1) / (2k+2)!
    const V cosLow = (-0.5 + z * (1.0 / 24)) + z2 * (-1.0 / 720 + z * (1.0 / 40320));
    const V cosHigh = (-1.0 / 3628800 + z * (1.0 / 479001600)) + z2 * (-1.0 / 87178291200.0 + z * (1.0 / 20922789888000.0));
    const V cr = 1.0 + z * (cosLow + z4 * cosHigh);
    // Quarters 0 to 3: (sr, cr), (cr, -sr), (-sr, -cr), (-cr, sr), chosen and
    // signed by masks of the bits.
    auto place = [](long long n, double s, double c, double& outS, double& outC) {
        const std::uint64_t sb = std::bit_cast<std::uint64_t>(s), cb = std::bit_cast<std::uint64_t>(c);
        const std::uint64_t swap = (sb ^ cb) & (0 - static_cast<std::uint64_t>(n & 1));
        outS = std::bit_cast<double>((sb ^ swap) ^ (static_cast<std::uint64_t>(n & 2) << 62));
        outC = std::bit_cast<double>((cb ^ swap) ^ (static_cast<std::uint64_t>((n + 1) & 2) << 62));
    };
    place(n0, sr[0], cr[0], s0, c0);
    place(n1, sr[1], cr[1], s1, c1);
}

// An angle with its cosine and sine from SinCos; an angle of 0 (either
// zero) has exactly 1 and 0 without the series.
struct TurnedAngle {
    double angle = 0.0;
    double cos = 1.0;
    double sin = 0.0;
};

inline TurnedAngle Turned(double angle)
{
    TurnedAngle t{angle, 1.0, 0.0};
    if (angle != 0.0)
        SinCos(angle, t.sin, t.cos);
    return t;
}
