#!/usr/bin/env python3
"""Writes src/arith/extended_tables.h: the constants of the program's own
exp, log and pow (arith/extended_functions.cpp), each the nearest integer to
its value times a power of two, worked out here in exact integer arithmetic.

    tools/extended_tables.py > src/arith/extended_tables.h
"""

PRECISION = 600  # bits of every intermediate, far beyond the 384 kept
ONE = 1 << PRECISION
LIMBS = 4  # of the tables: 256 bits, two of them whole-number bits
TABLE_FRACTION = 64 * LIMBS - 2
LN2_LIMBS = 6  # ln 2 to 384 fraction bits, for the reductions
TABLE_SIZE = 128
LOG_RECIPROCAL_BITS = 16
EXP_TERMS = 25  # 1/n! for n = 0 .. 24
LOG_TERMS = 38  # 1/(n + 1) for n = 0 .. 37


def atanh_fixed(num, den):
    """atanh(num / den) x ONE, for 0 <= num / den < 1/2."""
    total = 0
    power = ONE * num // den
    square_num, square_den = num * num, den * den
    k = 0
    while power:
        total += power // (2 * k + 1)
        power = power * square_num // square_den
        k += 1
    return total


def ln_fixed(num, den):
    """ln(num / den) x ONE, for num / den near 1 or 2: 2 atanh((x-1)/(x+1))."""
    return 2 * atanh_fixed(num - den, num + den)


LN2 = ln_fixed(2, 1)


def exp_fixed(x):
    """e^(x / ONE) x ONE, for 0 <= x < ONE."""
    total = 0
    term = ONE
    n = 0
    while term:
        total += term
        n += 1
        term = term * x // ONE // n
    return total


def nearest(value, fraction_bits):
    """value / ONE x 2^fraction_bits, to the nearest integer."""
    shift = PRECISION - fraction_bits
    return (value + (1 << (shift - 1))) >> shift


def limbs(value, count):
    words = [(value >> (64 * i)) & ((1 << 64) - 1) for i in range(count)]
    assert value >> (64 * count) == 0
    return "{" + ", ".join("0x%016xULL" % w for w in words) + "}"


def main():
    out = []
    out.append("// Written by tools/extended_tables.py: do not edit.")
    out.append("// Each constant is the integer nearest its value x 2^FRACTION, its")
    out.append("// 64-bit words from the least significant.")
    out.append("#pragma once")
    out.append("")
    out.append("#include <cstdint>")
    out.append("")
    out.append("namespace tarnwick::extended_tables {")
    out.append("")
    out.append("inline constexpr int TABLE_WORDS = %d;" % LIMBS)
    out.append("inline constexpr int TABLE_FRACTION = %d;" % TABLE_FRACTION)
    out.append("inline constexpr int LN2_WORDS = %d;" % LN2_LIMBS)
    out.append("inline constexpr int TABLE_SIZE = %d;" % TABLE_SIZE)
    out.append("inline constexpr int LOG_RECIPROCAL_BITS = %d;" % LOG_RECIPROCAL_BITS)
    out.append("inline constexpr int EXP_TERMS = %d;" % EXP_TERMS)
    out.append("inline constexpr int LOG_TERMS = %d;" % LOG_TERMS)
    out.append("")
    out.append("// ln 2 x 2^%d." % (64 * LN2_LIMBS))
    out.append("inline constexpr std::uint64_t LN2[LN2_WORDS] = %s;"
               % limbs(nearest(LN2, 64 * LN2_LIMBS), LN2_LIMBS))
    ln10 = 3 * LN2 + ln_fixed(5, 4)
    out.append("// 1 / ln 10 x 2^TABLE_FRACTION.")
    out.append("inline constexpr std::uint64_t INVERSE_LN10[TABLE_WORDS] = %s;"
               % limbs(nearest(ONE * ONE // ln10, TABLE_FRACTION), LIMBS))
    out.append("")
    out.append("// 2^(j / TABLE_SIZE) x 2^TABLE_FRACTION.")
    out.append("inline constexpr std::uint64_t EXP2_FRACTIONS[TABLE_SIZE][TABLE_WORDS] = {")
    for j in range(TABLE_SIZE):
        value = exp_fixed(LN2 * j // TABLE_SIZE)
        out.append("    %s," % limbs(nearest(value, TABLE_FRACTION), LIMBS))
    out.append("};")
    out.append("")
    out.append("// r_j = RECIPROCALS[j] / 2^LOG_RECIPROCAL_BITS, at least 1 / (1 + j / TABLE_SIZE),")
    out.append("// so that m r_j >= 1 for every m of [1 + j / TABLE_SIZE, 1 + (j + 1) / TABLE_SIZE).")
    reciprocals = []
    for j in range(TABLE_SIZE):
        # ceil(2^16 / (1 + j/128)) = ceil(2^16 * 128 / (128 + j))
        num = (1 << LOG_RECIPROCAL_BITS) * TABLE_SIZE
        den = TABLE_SIZE + j
        reciprocals.append(-(-num // den))
    out.append("inline constexpr std::uint32_t RECIPROCALS[TABLE_SIZE] = {")
    for i in range(0, TABLE_SIZE, 8):
        out.append("    " + ", ".join("%d" % r for r in reciprocals[i:i + 8]) + ",")
    out.append("};")
    out.append("// -ln r_j x 2^TABLE_FRACTION.")
    out.append("inline constexpr std::uint64_t MINUS_LOG_RECIPROCALS[TABLE_SIZE][TABLE_WORDS] = {")
    for r in reciprocals:
        value = ln_fixed(1 << LOG_RECIPROCAL_BITS, r) if r != (1 << LOG_RECIPROCAL_BITS) else 0
        out.append("    %s," % limbs(nearest(value, TABLE_FRACTION), LIMBS))
    out.append("};")
    out.append("")
    out.append("// 1 / n! x 2^TABLE_FRACTION.")
    out.append("inline constexpr std::uint64_t EXP_COEFFICIENTS[EXP_TERMS][TABLE_WORDS] = {")
    factorial = 1
    for n in range(EXP_TERMS):
        if n:
            factorial *= n
        out.append("    %s," % limbs(nearest(ONE // factorial, TABLE_FRACTION), LIMBS))
    out.append("};")
    out.append("// 1 / (n + 1) x 2^TABLE_FRACTION.")
    out.append("inline constexpr std::uint64_t LOG_COEFFICIENTS[LOG_TERMS][TABLE_WORDS] = {")
    for n in range(LOG_TERMS):
        out.append("    %s," % limbs(nearest(ONE // (n + 1), TABLE_FRACTION), LIMBS))
    out.append("};")
    out.append("")
    out.append("}  // namespace tarnwick::extended_tables")
    print("\n".join(out))


if __name__ == "__main__":
    main()
