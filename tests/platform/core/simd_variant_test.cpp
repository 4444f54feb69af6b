/*
 * Checks how a SIMD variant is picked from a setting and the widest one available, first through
 * ChooseSimdVariant with both passed in, then for what the running process chose itself.
 */
#include "platform/core/simd_variant.h"

#include <gtest/gtest.h>

#include <string>

// ZORVA_SIMD picks a variant the machine runs; one it does not run, and a
// name that is none, fall back to the widest with a note.
TEST(SimdVariant, SettingForcesARunnableVariantAndFallsBackWithANote)
{
    // The widest variant is an argument, so the fallback rows work on any machine. Names must
    // match in case: "AVX2" is unknown even where "avx2" would run.
    const struct {
        const char* name;
        const char* setting;
        SimdVariant widest, chosen;
        bool note;
    } kCases[] = {
        {"unset takes the widest", nullptr, SimdVariant::avx2, SimdVariant::avx2, false},
        {"empty takes the widest", "", SimdVariant::sse2, SimdVariant::sse2, false},
        {"plain on an AVX2 machine", "plain", SimdVariant::avx2, SimdVariant::plain, false},
        {"sse2 on an AVX2 machine", "sse2", SimdVariant::avx2, SimdVariant::sse2, false},
        {"avx2 on an AVX2 machine", "avx2", SimdVariant::avx2, SimdVariant::avx2, false},
        {"avx2 without AVX2", "avx2", SimdVariant::sse2, SimdVariant::sse2, true},
        {"sse2 in a plain build", "sse2", SimdVariant::plain, SimdVariant::plain, true},
        {"an unknown name", "AVX2", SimdVariant::avx2, SimdVariant::avx2, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Starts filled, so a choice without fallback has to clear it and not merely leave it
        // alone.
        std::string note = "left over";
        EXPECT_EQ(ChooseSimdVariant(c.setting, c.widest, note), c.chosen);
        EXPECT_EQ(!note.empty(), c.note) << note;
        if (c.note) {
            EXPECT_NE(note.find(std::string("using ") + SimdVariantName(c.widest)), std::string::npos) << note;
        }
    }
}

TEST(SimdVariant, TheProcessRunsWhatItChose)
{
    EXPECT_TRUE(CanRunSimdVariant(SimdVariant::plain));
    EXPECT_TRUE(CanRunSimdVariant(ChosenSimdVariant()));
    // The comparison relies on the enumerators running from the narrowest variant to the widest.
    EXPECT_LE(ChosenSimdVariant(), WidestSimdVariant());
}
