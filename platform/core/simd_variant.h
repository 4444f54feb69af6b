#pragma once

// Which loops the program's vector kernels run: each kernel keeps a plain
// loop beside its SSE2 and AVX2 ones, and the variant is chosen once, as
// the program starts, for the whole process. ZORVA_SIMD=plain|sse2|avx2
// forces one.

#include <cstdint>
#include <string>

// The vector loops are compiled on x86-64 unless the build asks for the
// plain loops alone (ZORVA_SIMD_PLAIN_ONLY), which proves they build
// where no vector loop does.
#if defined(__x86_64__) && !defined(ZORVA_SIMD_PLAIN_ONLY)
#define ZORVA_X86_SIMD 1
#else
#define ZORVA_X86_SIMD 0
#endif

// Ordered: each variant's processor runs the ones before it.
enum class SimdVariant : std::uint8_t { plain, sse2, avx2 };

const char* SimdVariantName(SimdVariant v);
// The widest variant this build has and this processor runs.
SimdVariant WidestSimdVariant();
bool CanRunSimdVariant(SimdVariant v);
// The variant that setting (ZORVA_SIMD's value, or null when unset) asks
// for on a machine whose widest is widest: the named one when it runs, else
// widest, with a line in note saying so; an unknown name is ignored with a
// note too.
SimdVariant ChooseSimdVariant(const char* setting, SimdVariant widest, std::string& note);
// The process's choice: ChooseSimdVariant of the environment, made at the
// first call (during start-up: the kernels keep it in their own constants),
// its note written to stderr.
SimdVariant ChosenSimdVariant();
