#pragma once

// The codec's inner loops shift by counts they have just computed. x86-64
// processors with BMI2 take such a count from any register; without it every
// shift goes through CL. (BMI, which every such processor has too, counts
// trailing zeros directly.) Where the compiler can build a BMI2 copy of a loop,
// TAVREL_HF_BMI2 is defined, HF_BMI2_TARGET marks the copy, and HasBmi2()
// says at run time whether it may run.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TAVREL_HF_BMI2 1
#define HF_BMI2_TARGET [[gnu::target("bmi,bmi2")]]

namespace tavrel::hf {
inline bool HasBmi2() { return __builtin_cpu_supports("bmi2"); }
}  // namespace tavrel::hf
#endif
