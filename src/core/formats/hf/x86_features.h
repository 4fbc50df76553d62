#pragma once

// Some of the codec's inner loops have copies for x86-64 processors with more
// than the baseline instruction set, chosen at run time:
// - BMI2 shifts take their count from any register, where a baseline shift
//   takes it from CL only, and BMI, which processors with BMI2 have as well,
//   counts trailing zeros directly;
// - SSSE3 shuffles the bytes of a vector as a table says;
// - AVX2 shifts each word of a vector by a count of its own;
// - AVX-512 VBMI looks up each byte of a vector in a table of 128 bytes;
// - AVX-512 VBMI2 packs the bytes or words of a vector that a mask picks.
// Where the compiler can build such copies, TAVREL_HF_X86_COPIES is defined.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TAVREL_HF_X86_COPIES 1

#include <cstdlib>
#include <cstring>

#define HF_BMI2_TARGET [[gnu::target("bmi,bmi2")]]
#define HF_SSSE3_TARGET [[gnu::target("ssse3,popcnt")]]
#define HF_AVX2_TARGET [[gnu::target("avx2")]]
#define HF_AVX512_VBMI_TARGET [[gnu::target("avx512f,avx512bw,avx512vbmi")]]
#define HF_AVX512_VBMI2_TARGET [[gnu::target("avx512f,avx512bw,avx512vbmi2,popcnt")]]

namespace tavrel::hf {

// How many of the copies a run may choose. TAVREL_HF_CPU in the environment
// holds some back, so that a machine that has them all can run what others
// run: "baseline" none of them, "avx2" none past AVX2, as on the many
// processors without AVX-512. The tests run the codec's suites all three ways.
enum class CopiesAllowed { None, UpToAvx2, All };

inline CopiesAllowed AllowedCopies() {
  static const CopiesAllowed allowed = [] {
    const char* const cap = std::getenv("TAVREL_HF_CPU");
    if (cap == nullptr) return CopiesAllowed::All;
    if (std::strcmp(cap, "baseline") == 0) return CopiesAllowed::None;
    if (std::strcmp(cap, "avx2") == 0) return CopiesAllowed::UpToAvx2;
    return CopiesAllowed::All;
  }();
  return allowed;
}

inline bool Allows(CopiesAllowed needed) { return AllowedCopies() >= needed; }

inline bool HasBmi2() {
  return Allows(CopiesAllowed::UpToAvx2) && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2");
}
inline bool HasAvx2() { return Allows(CopiesAllowed::UpToAvx2) && __builtin_cpu_supports("avx2"); }
inline bool HasSsse3() {
  return Allows(CopiesAllowed::UpToAvx2) && __builtin_cpu_supports("ssse3") &&
         __builtin_cpu_supports("popcnt");
}
inline bool HasAvx512Vbmi() {
  return Allows(CopiesAllowed::All) && __builtin_cpu_supports("avx512f") &&
         __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
}
inline bool HasAvx512Vbmi2() {
  return Allows(CopiesAllowed::All) && __builtin_cpu_supports("avx512f") &&
         __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi2") &&
         __builtin_cpu_supports("popcnt");
}
}  // namespace tavrel::hf
#endif
