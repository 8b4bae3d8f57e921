#ifndef COMMON_ROUNDING_H
#define COMMON_ROUNDING_H

// A value rounded to the precision a rule is written in, on every target.
// A cast or an assignment alone does not promise it: on 32-bit x86 with x87
// arithmetic, g++ keeps floats and doubles in 80-bit registers and may skip
// the rounding a cast asks for. A store to a volatile variable has to be made
// as written, in the variable's own width, and reading it back yields the
// rounded value. Where the arithmetic is already done in the type's own width
// (SSE, arm64) it changes nothing but the one store.

// The value as a 32-bit float, rounded to nearest.
inline float round_to_float(double value)
{
    volatile float stored = static_cast<float>(value);
    return stored;
}

// The value as a 64-bit double, rounded to nearest.
inline double round_to_double(double value)
{
    volatile double stored = value;
    return stored;
}

#endif
