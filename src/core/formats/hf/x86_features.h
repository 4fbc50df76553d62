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
#define HF_BMI2_TARGET [[gnu::target("bmi,bmi2")]]
#define HF_SSSE3_TARGET [[gnu::target("ssse3,popcnt")]]
#define HF_AVX2_TARGET [[gnu::target("avx2")]]
#define HF_AVX512_VBMI_TARGET [[gnu::target("avx512f,avx512bw,avx512vbmi")]]
#define HF_AVX512_VBMI2_TARGET [[gnu::target("avx512f,avx512bw,avx512vbmi2,popcnt")]]

namespace tavrel::hf {
inline bool HasBmi2() { return __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2"); }
inline bool HasAvx2() { return __builtin_cpu_supports("avx2"); }
inline bool HasAvx512Vbmi() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi");
}
inline bool HasAvx512Vbmi2() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("popcnt");
}
inline bool HasSsse3() {
  return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
}
}  // namespace tavrel::hf
#endif
