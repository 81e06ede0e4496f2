// The program's exp, log, log10 and pow against MPFR's correctly rounded
// values at the extended format's precision and range, on random arguments
// in the ranges the formulas use and beyond, denormal results included.
// Where the x87's library is there, also how often glibc's expl, logl,
// log10l and powl differ from the correctly rounded value.
//
//   extended_accuracy [ARGUMENTS_PER_RANGE [SEED]]
//
// Exits 1 when any result of the program's differs from MPFR's, printing
// the first few.

#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>

#include "arith/extended.h"

using namespace tarnwick;

namespace {

#if defined(__x86_64__) || defined(__i386__)
constexpr bool HAVE_X87 = true;
#else
constexpr bool HAVE_X87 = false;
#endif

// x exactly in MPFR, and back.
void to_mpfr(mpfr_t out, Extended x) {
  const soft::Bits b = x.bits();
  if (b.is_nan()) {
    mpfr_set_nan(out);
  } else if (b.is_infinite()) {
    mpfr_set_inf(out, b.negative() ? -1 : 1);
  } else {
    // The significand goes in as two 32-bit halves because unsigned long has only 32 bits on some
    // platforms. Every step is exact when out has 64 bits, as it has in correctly_rounded.
    mpfr_set_ui(out, static_cast<unsigned long>(b.significand >> 32), MPFR_RNDN);
    mpfr_mul_2ui(out, out, 32, MPFR_RNDN);
    mpfr_add_ui(out, out, static_cast<unsigned long>(b.significand & 0xffffffffU), MPFR_RNDN);
    // The significand counts as a whole number, hence the further 63. Exponent field 0 takes the
    // power of field 1, as denormals share the scale of the smallest normal numbers: 1 - 16383 -
    // 63 = -16445, so a significand of 1 there is 2^-16445.
    const int e = (b.exponent() == 0 ? 1 : b.exponent()) - soft::BIAS - 63;
    mpfr_mul_2si(out, out, e, MPFR_RNDN);
    if (b.negative()) mpfr_neg(out, out, MPFR_RNDN);
  }
}
// NaN, infinity and zero return first, since mpfr_get_exp has no meaning for them. Otherwise the
// magnitude becomes a 64-bit whole number, read out in two halves, and the sign is put back last.
Extended from_mpfr(mpfr_t r) {
  if (mpfr_nan_p(r)) return Extended::nan();
  if (mpfr_inf_p(r)) return mpfr_sgn(r) < 0 ? -Extended::infinity() : Extended::infinity();
  if (mpfr_zero_p(r)) return mpfr_signbit(r) ? -Extended() : Extended();
  // r has at most 64 significant bits here: its significand and power of two.
  mpfr_t m;
  mpfr_init2(m, 64);
  const long e = mpfr_get_exp(r);  // r = 0.1xxx x 2^e
  // m is now whole, from 2^63 to below 2^64, so its top bit is the format's explicit leading bit.
  // For r = 1, e is 1 and m is 2^63, and scaling by e - 64 = -63 below gives 1 again.
  mpfr_mul_2si(m, r, 64 - e, MPFR_RNDN);
  mpfr_abs(m, m, MPFR_RNDN);
  mpfr_t high;
  mpfr_init2(high, 64);
  mpfr_div_2ui(high, m, 32, MPFR_RNDN);
  // Rounding towards zero keeps just the upper 32 bits. Rounding to nearest could carry into them
  // and leave a negative remainder for the lower half.
  const std::uint64_t top = mpfr_get_ui(high, MPFR_RNDZ);
  mpfr_set_ui(high, static_cast<unsigned long>(top), MPFR_RNDN);
  mpfr_mul_2ui(high, high, 32, MPFR_RNDN);
  mpfr_sub(m, m, high, MPFR_RNDN);
  const std::uint64_t s = (top << 32) | mpfr_get_ui(m, MPFR_RNDN);
  // The list is variadic and ends at a null of pointer type; a plain 0 could be passed as an int.
  mpfr_clears(m, high, static_cast<mpfr_ptr>(nullptr));
  const Extended magnitude =
      scale(Extended::from_bits(soft::BIAS + 63, s), static_cast<int>(e - 64));
  return mpfr_sgn(r) < 0 ? -magnitude : magnitude;
}

enum class Function { EXP, LOG, LOG10, POW };

// Works at 64 bits, the width of the extended significand, so MPFR's one rounding is the format's
// own for normal results. It relies on the exponent range that main sets; b matters to POW alone.
Extended correctly_rounded(Function f, Extended x, Extended y) {
  mpfr_t a;
  mpfr_t b;
  mpfr_t r;
  mpfr_inits2(64, a, b, r, static_cast<mpfr_ptr>(nullptr));
  to_mpfr(a, x);
  to_mpfr(b, y);
  int t = 0;
  switch (f) {
    case Function::EXP:
      t = mpfr_exp(r, a, MPFR_RNDN);
      break;
    case Function::LOG:
      t = mpfr_log(r, a, MPFR_RNDN);
      break;
    case Function::LOG10:
      t = mpfr_log10(r, a, MPFR_RNDN);
      break;
    case Function::POW:
      t = mpfr_pow(r, a, b, MPFR_RNDN);
      break;
  }
  // A denormal result has fewer than 64 bits, and rounding the rounded r again could go the wrong
  // way at a tie. t tells on which side of the exact value r lies, which lets MPFR round as if
  // once.
  mpfr_subnormalize(r, t, MPFR_RNDN);
  const Extended v = from_mpfr(r);
  mpfr_clears(a, b, r, static_cast<mpfr_ptr>(nullptr));
  return v;
}

Extended program(Function f, Extended x, Extended y) {
  switch (f) {
    case Function::EXP:
      return exp(x);
    case Function::LOG:
      return log(x);
    case Function::LOG10:
      return log10(x);
    case Function::POW:
      return pow(x, y);
  }
  return Extended::nan();
}

#if defined(__x86_64__) || defined(__i386__)
// Copies the 8 bytes of significand and the 2 of sign and exponent separately, in the x87's memory
// order. long double has padding after those ten bytes, so its size is no guide to what to copy.
Extended library(Function f, Extended x, Extended y) {
  long double lx = 0;
  long double ly = 0;
  const soft::Bits bx = x.bits();
  const soft::Bits by = y.bits();
  __builtin_memcpy(&lx, &bx.significand, 8);
  __builtin_memcpy(reinterpret_cast<char*>(&lx) + 8, &bx.sign_exponent, 2);
  __builtin_memcpy(&ly, &by.significand, 8);
  __builtin_memcpy(reinterpret_cast<char*>(&ly) + 8, &by.sign_exponent, 2);
  long double r = 0;
  switch (f) {
    case Function::EXP:
      r = expl(lx);
      break;
    case Function::LOG:
      r = logl(lx);
      break;
    case Function::LOG10:
      r = log10l(lx);
      break;
    case Function::POW:
      r = powl(lx, ly);
      break;
  }
  soft::Bits b;
  __builtin_memcpy(&b.significand, &r, 8);
  __builtin_memcpy(&b.sign_exponent, reinterpret_cast<char*>(&r) + 8, 2);
  return Extended::from_bits(b.sign_exponent, b.significand);
}
#else
// Keeps main compiling where there is no x87: its test of HAVE_X87 comes first in the && and stops
// this call.
Extended library(Function, Extended, Extended) { return Extended::nan(); }
#endif

// Compares bits, so 0 and -0 differ, while any two NaNs agree whatever their sign or payload.
bool same(Extended a, Extended b) {
  if (isnan(a) && isnan(b)) return true;
  return a.sign_exponent() == b.sign_exponent() && a.significand() == b.significand();
}

struct Range {
  const char* name;
  Function f;
  // An argument pair from the random source.
  std::function<void(std::mt19937_64&, Extended&, Extended&)> draw;
};

// A double from [lo, hi) with 11 more random low bits, as an extended value.
Extended uniform(std::mt19937_64& random, double lo, double hi) {
  const double d = std::uniform_real_distribution<double>(lo, hi)(random);
  const Extended x = Extended::from_double(d);
  const auto extra = static_cast<std::int64_t>(random() % 2048);
  // The added part is less than 2^-53 of x whatever its size, so it fills bits below a double's
  // last one. Without it the low bits of each argument would be zero.
  return x + x * Extended::from_integer(extra) * power_of_two(-64);
}
Extended uniform_float(std::mt19937_64& random, float lo, float hi) {
  return Extended(std::uniform_real_distribution<float>(lo, hi)(random));
}

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 100000;
  const auto seed = static_cast<std::uint64_t>(argc > 2 ? std::atol(argv[2]) : 1);
  // MPFR writes numbers as 0.1xxx x 2^e, so an emin of -16444 makes 2^-16445 the least, the
  // format's smallest denormal, and an emax of 16384 makes results from 2^16384 on overflow. Both
  // must be set before the first calculation, as mpfr_subnormalize goes by emin.
  mpfr_set_emin(-16444);  // the format's denormals, and its largest power
  mpfr_set_emax(16384);
  const Extended svp_offset(21.4F);
  const Extended svp_scale(5351.0F);
  const Range ranges[] = {
      {"exp, saturation vapour pressure exponents (T 150-400 K)", Function::EXP,
       [&](std::mt19937_64& r, Extended& x, Extended&) {
         // Runs from about 21.4 - 35.7 = -14.3 at 150 K to 21.4 - 13.4 = 8.0 at 400 K.
         x = svp_offset - svp_scale / uniform_float(r, 150.0F, 400.0F);
       }},
      {"exp, [-100, 100]", Function::EXP,
       [](std::mt19937_64& r, Extended& x, Extended&) { x = uniform(r, -100, 100); }},
      {"exp, the whole range and denormal results", Function::EXP,
       [](std::mt19937_64& r, Extended& x, Extended&) { x = uniform(r, -11400, 11357); }},
      {"exp, near 0", Function::EXP,
       [](std::mt19937_64& r, Extended& x, Extended&) {
         x = scale(uniform(r, -1, 1), -static_cast<int>(r() % 64));
       }},
      {"log, vapour pressures (floats 1e-3 to 2e3 mb)", Function::LOG,
       [](std::mt19937_64& r, Extended& x, Extended&) {
         // Drawn evenly in the logarithm, so small pressures come up as often as large ones.
         x = Extended(std::exp(std::uniform_real_distribution<float>(-7.0F, 7.6F)(r)));
       }},
      {"log, near 1", Function::LOG,
       [](std::mt19937_64& r, Extended& x, Extended&) {
         // The larger shifts reach past the 64-bit significand, so some sums round to exactly 1,
         // where the logarithm is 0.
         x = 1 + scale(uniform(r, -1, 1), -static_cast<int>(r() % 66));
       }},
      {"log, the whole range and denormals", Function::LOG,
       [](std::mt19937_64& r, Extended& x, Extended&) {
         // Powers of two from -16445 to 16444: those below -16382 give denormals, and those from
         // 16384 on lie past the format's largest value.
         x = scale(uniform(r, 1, 2), static_cast<int>(r() % 32890) - 16445);
       }},
      {"log10, [1e-4, 1e4]", Function::LOG10,
       [](std::mt19937_64& r, Extended& x, Extended&) {
         x = Extended::from_double(std::exp(std::uniform_real_distribution<double>(-9.3, 9.3)(r)));
       }},
      {"pow, (T / T0)^(1 / kappa) and Poisson's kappa", Function::POW,
       [](std::mt19937_64& r, Extended& x, Extended& y) {
         x = uniform(r, 0.2, 2);
         // Either about 3.498 or its inverse, about 0.286, divided in extended precision so that
         // the exponent has a full significand.
         y = (r() & 1) != 0 ? Extended(1) / (Extended(287.04F) / Extended(1004.0F))
                            : Extended(287.04F) / Extended(1004.0F);
       }},
      {"pow, float exponents [-2, 2] of floats (0, 400]", Function::POW,
       [](std::mt19937_64& r, Extended& x, Extended& y) {
         x = uniform_float(r, 0.0F, 400.0F);
         y = uniform_float(r, -2.0F, 2.0F);
       }},
      {"pow, whole exponents", Function::POW,
       [](std::mt19937_64& r, Extended& x, Extended& y) {
         x = uniform(r, -50, 50);
         // Whole numbers from -20 to 20, since a negative x has a real power only for a whole
         // exponent; odd ones keep the minus sign.
         y = Extended(static_cast<int>(r() % 41) - 20);
       }},
      {"pow, near 1 to large powers", Function::POW,
       [](std::mt19937_64& r, Extended& x, Extended& y) {
         x = 1 + scale(uniform(r, -1, 1), -static_cast<int>(r() % 40));
         // A large exponent multiplies any error in the logarithm of x by up to a million, which
         // tests the extra precision inside pow.
         y = uniform(r, -1e6, 1e6);
       }},
  };
  // One source serves the ranges in turn, so a range's arguments depend on the seed, on the count
  // and on the ranges before it.
  std::mt19937_64 random(seed);
  long differing = 0;
  for (const Range& range : ranges) {
    long program_off = 0;
    long library_off = 0;
    for (long n = 0; n < count; ++n) {
      // Fresh for each draw: the exp and log ranges leave y as it is here.
      Extended x;
      Extended y;
      range.draw(random, x, y);
      const Extended exact = correctly_rounded(range.f, x, y);
      if (!same(program(range.f, x, y), exact)) {
        // Shows the first five of each range but counts them all. The form is sign and exponent,
        // then significand: 1 prints as 3fff:8000000000000000.
        if (++program_off <= 5) {
          std::printf("  differs: %04x:%016llx %04x:%016llx\n", x.sign_exponent(),
                      static_cast<unsigned long long>(x.significand()), y.sign_exponent(),
                      static_cast<unsigned long long>(y.significand()));
        }
      }
      if (HAVE_X87 && !same(library(range.f, x, y), exact)) ++library_off;
    }
    // Only the program's own differences decide the exit code; the library's are just reported.
    differing += program_off;
    if (HAVE_X87) {
      std::printf("%-58s %ld of %ld differ from MPFR; glibc's x87 function: %ld (%.1f %%)\n",
                  range.name, program_off, count, library_off,
                  100.0 * static_cast<double>(library_off) / static_cast<double>(count));
    } else {
      std::printf("%-58s %ld of %ld differ from MPFR\n", range.name, program_off, count);
    }
  }
  return differing == 0 ? 0 : 1;
}
