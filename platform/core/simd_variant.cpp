/*
 * Settles which variant of the vector loops the process uses, from ZORVA_SIMD and what the build
 * and processor can run. ChosenSimdVariant reads the environment once and keeps the answer;
 * ChooseSimdVariant decides from its arguments alone, so it can be asked about a machine other
 * than this one. The comparisons rely on the enum's order: a variant runs when it is not above the
 * widest.
 */
#include "platform/core/simd_variant.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr SimdVariant kVariants[] = {SimdVariant::plain, SimdVariant::sse2, SimdVariant::avx2};

} // namespace

const char* SimdVariantName(SimdVariant v)
{
    switch (v) {
    case SimdVariant::plain: return "plain";
    case SimdVariant::sse2: return "sse2";
    case SimdVariant::avx2: return "avx2";
    }
    return "plain";
}

SimdVariant WidestSimdVariant()
{
#if ZORVA_X86_SIMD
    // Read first: the answer may be wanted in a static initialiser that
    // runs before the compiler runtime's own start-up has read it.
    __builtin_cpu_init();
    // SSE2 belongs to the x86-64 baseline, so it needs no test.
    return __builtin_cpu_supports("avx2") ? SimdVariant::avx2 : SimdVariant::sse2;
#else
    return SimdVariant::plain;
#endif
}

bool CanRunSimdVariant(SimdVariant v)
{
    return v <= WidestSimdVariant();
}

SimdVariant ChooseSimdVariant(const char* setting, SimdVariant widest, std::string& note)
{
    note.clear();
    if (setting == nullptr || *setting == '\0')
        return widest;
    for (SimdVariant v : kVariants) {
        if (std::strcmp(setting, SimdVariantName(v)) != 0)
            continue;
        // With setting "avx2" and widest sse2 this fails, and the caller gets sse2 and a note.
        if (v <= widest)
            return v;
        note = std::string("ZORVA_SIMD=") + setting + ": this processor or build has no " + setting + " loops; using "
               + SimdVariantName(widest);
        return widest;
    }
    note = std::string("ZORVA_SIMD=") + setting + ": not one of plain, sse2, avx2; using " + SimdVariantName(widest);
    return widest;
}

SimdVariant ChosenSimdVariant()
{
    // A function static is initialised once even when threads race here, so the note is printed at
    // most once.
    static const SimdVariant chosen = [] {
        std::string note;
        const SimdVariant v = ChooseSimdVariant(std::getenv("ZORVA_SIMD"), WidestSimdVariant(), note);
        if (!note.empty())
            std::fprintf(stderr, "%s\n", note.c_str());
        return v;
    }();
    return chosen;
}
