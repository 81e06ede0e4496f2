#include "arith/extended.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>

namespace tarnwick {
namespace {

using soft::Bits;

constexpr Extended bits(std::uint16_t sign_exponent, std::uint64_t significand) {
  return Extended::from_bits(sign_exponent, significand);
}

// The same value, bit for bit (any NaN is any other).
::testing::AssertionResult same(Extended a, Extended b) {
  if (isnan(a) && isnan(b)) return ::testing::AssertionSuccess();
  if (a.sign_exponent() == b.sign_exponent() && a.significand() == b.significand()) {
    return ::testing::AssertionSuccess();
  }
  char text[96];
  std::snprintf(text, sizeof text, "%04x:%016llx is not %04x:%016llx", a.sign_exponent(),
                static_cast<unsigned long long>(a.significand()), b.sign_exponent(),
                static_cast<unsigned long long>(b.significand()));
  return ::testing::AssertionFailure() << text;
}

// Constants, as the compiler reads them and as the program does.
static_assert(0x1.8p1_ext == Extended(3));
static_assert(0.5_ext == Extended(0.5F));
static_assert(1e-30_ext == bits(0x3f9b, 0xa2425ff75e14fc32ULL));
static_assert(273.15_ext == bits(0x4007, 0x8893333333333333ULL));
static_assert(1e300_ext > 1e299_ext);
static_assert(-0.0_ext == 0);

// valgrind's memcheck works the x87 at double's precision, so the tests
// of the x87's own results stand aside under it (as the lanes' do).
bool x87_emulated_as_double() {
  const char* preload = std::getenv("LD_PRELOAD");
  return preload != nullptr && std::strstr(preload, "valgrind") != nullptr;
}
#define SKIP_UNDER_VALGRIND() \
  if (x87_emulated_as_double()) GTEST_SKIP() << "valgrind works the x87 at double's precision"

// Read back from the x87's layout, which clang cannot do at compile time.
TEST(Extended, ConstantsKeepTheirBits) {
  EXPECT_EQ((0xb.17217f7d1cf79acp-4_ext).significand(), 0xb17217f7d1cf79acULL);
  EXPECT_TRUE(signbit(-0.0_ext));
}

// Operations, their halfway cases, denormals, overflow and cancellation, as
// an x87 with 64-bit precision gives them, worked out by hand.
TEST(Extended, BasicOperationsRoundToNearestEven) {
  SKIP_UNDER_VALGRIND();
  const Extended one = 1;
  const Extended ulp = power_of_two(-63);  // of 1
  const Extended half_ulp = power_of_two(-64);
  // 1 + half an ulp: halfway, to the even 1; from the odd 1 + ulp, up.
  EXPECT_TRUE(same(one + half_ulp, one));
  EXPECT_TRUE(same((one + ulp) + half_ulp, one + 2 * ulp));
  // Just past halfway rounds up.
  EXPECT_TRUE(same(one + (half_ulp + power_of_two(-100)), one + ulp));
  // Cancellation: exact, and +0 for x - x.
  EXPECT_TRUE(same((one + ulp) - one, ulp));
  EXPECT_TRUE(same(one - one, Extended()));
  EXPECT_FALSE(signbit(one - one));
  EXPECT_TRUE(signbit(-0.0_ext + -0.0_ext));
  // The smallest denormal, halved: a tie, to the even 0; times 1.5, up.
  const Extended least = bits(0x0000, 1);
  EXPECT_TRUE(same(least * 0.5_ext, Extended()));
  EXPECT_TRUE(same(least * 1.5_ext, bits(0x0000, 2)));
  // The least normal divided by 2 is a denormal, exactly.
  EXPECT_TRUE(same(power_of_two(-16382) / 2, bits(0x0000, std::uint64_t{1} << 62)));
  // Overflow is an infinity; an invalid operation a NaN.
  const Extended largest = bits(0x7ffe, ~std::uint64_t{0});
  EXPECT_TRUE(isinf(largest * 2));
  EXPECT_TRUE(isinf(largest + largest));
  EXPECT_TRUE(isnan(Extended::infinity() - Extended::infinity()));
  EXPECT_TRUE(isnan(Extended() / Extended()));
  EXPECT_TRUE(isinf(one / Extended()));
  // 1 / 3 rounds down, 2 / 3 up.
  EXPECT_TRUE(same(one / 3, bits(0x3ffd, 0xaaaaaaaaaaaaaaabULL)));
  EXPECT_TRUE(same(Extended(2) / 3, bits(0x3ffe, 0xaaaaaaaaaaaaaaabULL)));
  EXPECT_TRUE(same(sqrt(Extended(2)), bits(0x3fff, 0xb504f333f9de6484ULL)));
  EXPECT_TRUE(isnan(sqrt(Extended(-1))));
  // Stored as a float: ties to even, denormal floats, overflow.
  EXPECT_EQ((Extended(1) + power_of_two(-24)).to_float(), 1.0F);
  EXPECT_EQ((Extended(1) + power_of_two(-24) + power_of_two(-60)).to_float(), 1.00000012F);
  EXPECT_EQ(power_of_two(-149).to_float(), 0x1p-149F);
  EXPECT_EQ(power_of_two(-150).to_float(), 0.0F);
  EXPECT_EQ((power_of_two(-150) + power_of_two(-170)).to_float(), 0x1p-149F);
  EXPECT_TRUE(std::isinf((Extended(0x1.fffffep127F) * 2).to_float()));
  // Whole numbers.
  EXPECT_TRUE(same(round(2.5_ext), Extended(3)));
  EXPECT_TRUE(same(nearbyint(2.5_ext), Extended(2)));
  EXPECT_TRUE(same(floor(-0.25_ext), Extended(-1)));
  EXPECT_TRUE(same(trunc(-2.75_ext), Extended(-2)));
}

#if defined(__x86_64__) || defined(__i386__)
// The software operations against the x87's own, on random pairs of every
// kind: denormals, the ends of the range, values close enough to cancel.
long double x87(Bits b) {
  long double v = 0;
  std::memcpy(&v, &b.significand, sizeof b.significand);
  std::memcpy(reinterpret_cast<char*>(&v) + 8, &b.sign_exponent, sizeof b.sign_exponent);
  return v;
}
Bits of(long double v) {
  Bits b;
  std::memcpy(&b.significand, &v, sizeof b.significand);
  std::memcpy(&b.sign_exponent, reinterpret_cast<const char*>(&v) + 8, sizeof b.sign_exponent);
  return b;
}
bool same_bits(Bits a, Bits b) {
  if (a.is_nan() && b.is_nan()) return true;
  return a.significand == b.significand && a.sign_exponent == b.sign_exponent;
}

Bits random_value(std::mt19937_64& random) {
  Bits b;
  b.significand = random() | soft::TOP;
  int exponent = 0;
  switch (random() % 6) {
    case 0:
      exponent = static_cast<int>(random() % 0x7fff);
      break;
    case 1:  // a denormal
      b.significand >>= 1 + random() % 63;
      break;
    case 2:
      exponent = static_cast<int>(1 + random() % 3);
      break;
    case 3:
      exponent = static_cast<int>(0x7ffe - random() % 3);
      break;
    case 4:  // a short significand, for exact results and ties
      b.significand = soft::TOP | ((random() % 16) << (random() % 60));
      exponent = static_cast<int>(soft::BIAS + random() % 40) - 20;
      break;
    default:
      exponent = static_cast<int>(soft::BIAS + random() % 200) - 100;
  }
  b.sign_exponent = static_cast<std::uint16_t>(exponent | ((random() & 1) != 0 ? soft::SIGN : 0));
  return b;
}

TEST(SoftExtended, EveryOperationAsTheX87GivesIt) {
  SKIP_UNDER_VALGRIND();
  std::mt19937_64 random(29);
  for (int n = 0; n < 1000000; ++n) {
    const Bits a = random_value(random);
    Bits b = random_value(random);
    if (n % 7 == 0) b = of(x87(a) * (1 + static_cast<long double>(random() % 5) * 0x1p-63L));
    const long double x = x87(a);
    const long double y = x87(b);
    ASSERT_TRUE(same_bits(soft::add(a, b), of(x + y))) << std::hexfloat << x << " + " << y;
    ASSERT_TRUE(same_bits(soft::subtract(a, b), of(x - y))) << std::hexfloat << x << " - " << y;
    ASSERT_TRUE(same_bits(soft::multiply(a, b), of(x * y))) << std::hexfloat << x << " * " << y;
    ASSERT_TRUE(same_bits(soft::divide(a, b), of(x / y))) << std::hexfloat << x << " / " << y;
    ASSERT_TRUE(same_bits(soft::square_root(a), of(__builtin_sqrtl(x)))) << std::hexfloat << x;
    const int order = x < y ? -1 : (x > y ? 1 : (x == y ? 0 : 2));
    ASSERT_EQ(soft::compare(a, b), order) << std::hexfloat << x << " " << y;
    const float f = static_cast<float>(x);
    const double d = static_cast<double>(x);
    ASSERT_EQ((soft::narrow<23, 8, std::uint32_t>(a)), std::bit_cast<std::uint32_t>(f))
        << std::hexfloat << x;
    ASSERT_EQ((soft::narrow<52, 11, std::uint64_t>(a)), std::bit_cast<std::uint64_t>(d))
        << std::hexfloat << x;
    const auto g = static_cast<std::uint32_t>(random());
    if (!std::isnan(std::bit_cast<float>(g))) {
      ASSERT_TRUE(same_bits((soft::widen<23, 8>(g)),
                            of(static_cast<long double>(std::bit_cast<float>(g)))));
    }
  }
}
#endif

// The program's functions against MPFR's correctly rounded values (64-bit
// precision, the format's exponent range): where glibc's x87 expl, logl and
// powl give another value, the correctly rounded one is the program's.
TEST(ExtendedFunctions, CorrectlyRoundedWhereTheLibraryIsNot) {
  SKIP_UNDER_VALGRIND();
  struct Case {
    Extended result;
    Extended expected;
  };
  const Case cases[] = {
      // e, ln 2, ln 10, log10 1000: as MPFR gives them.
      {exp(Extended(1)), bits(0x4000, 0xadf85458a2bb4a9bULL)},
      {log(Extended(2)), bits(0x3ffe, 0xb17217f7d1cf79acULL)},
      {log(Extended(10)), bits(0x4000, 0x935d8dddaaa8ac17ULL)},
      {log10(Extended(1000)), Extended(3)},
      // glibc's expl gives ...6664p-4 and ...656ap+3 for these saturation
      // vapour pressure exponents (21.4 - 5351 / T at T = 249.72 and 317.72 K).
      {exp(-0xe.4ad03339f6abp-9_ext), 0xf.8f3e41460fa6665p-4_ext},
      {exp(0x9.1da6f54f3b628bcp-1_ext), 0xb.ec4c83a63f2656bp+3_ext},
      // glibc's logl gives ...e7p-2 and ...9dp-2.
      {log(Extended(0x1.aa978ep+4F)), 0xd.22097f5fd319e6fp-2_ext},
      {log(Extended(0x1.280c48p+5F)), 0xe.71bef2c627b9cffp-2_ext},
      // glibc's powl gives ...114p-1 and ...7dap-2, with 2/7 as its exponent.
      {pow(Extended(0x1.66ep+9F), 0.28571428571428571429_ext), 0xd.17ad99368b79115p-1_ext},
      {pow(Extended(0x1.e7ae14p+4F), 0.28571428571428571429_ext), 0xa.9e57c48032517dbp-2_ext},
      // A denormal result, rounded where it lies.
      {exp(Extended(-11390)), bits(0x0000, 0x0000000000001a0eULL)},
  };
  for (const Case& c : cases) EXPECT_TRUE(same(c.result, c.expected));
}

TEST(ExtendedFunctions, SpecialValuesAndExactPowers) {
  SKIP_UNDER_VALGRIND();
  const Extended inf = Extended::infinity();
  EXPECT_TRUE(same(exp(Extended()), Extended(1)));
  EXPECT_TRUE(same(exp(power_of_two(-70)), Extended(1)));
  EXPECT_TRUE(same(exp(-power_of_two(-64)), bits(0x3ffe, ~std::uint64_t{0})));
  EXPECT_TRUE(isinf(exp(Extended(11357))));
  EXPECT_TRUE(same(exp(-inf), Extended()));
  EXPECT_TRUE(same(log(Extended(1)), Extended()));
  EXPECT_TRUE(isinf(log(Extended())) && signbit(log(Extended())));
  EXPECT_TRUE(isnan(log(Extended(-1))));
  // Near 1 the logarithm keeps its relative precision: ln(1 + 2^-63) is
  // 2^-63 less half its square, which rounds to 2^-63 - 2^-127.
  EXPECT_TRUE(same(log(Extended(1) + power_of_two(-63)), bits(0x3fbf, ~std::uint64_t{0})));
  EXPECT_TRUE(same(log(Extended(1) - power_of_two(-64)), -power_of_two(-64)));
  // Whole powers that are exact: halfway between two values, to even.
  // (2^32 + 1)^2 = 2^64 + 2^33 + 1 has 65 bits: its last is the tie.
  const Extended tie = Extended::from_integer((std::int64_t{1} << 32) + 1);
  EXPECT_TRUE(same(pow(tie, Extended(2)), bits(0x403f, 0x8000000100000000ULL)));
  EXPECT_TRUE(same(pow(Extended(10), Extended(3)), Extended(1000)));
  EXPECT_TRUE(same(pow(Extended(-2), Extended(3)), Extended(-8)));
  EXPECT_TRUE(same(pow(Extended(2), Extended(-16445)), bits(0x0000, 1)));
  EXPECT_TRUE(same(pow(Extended(2), Extended(-16446)), Extended()));  // the tie, to 0
  EXPECT_TRUE(same(pow(Extended(4), 0.5_ext), Extended(2)));
  EXPECT_TRUE(isnan(pow(Extended(-8), 0.5_ext)));
  EXPECT_TRUE(same(pow(Extended(), Extended(-1)), inf));
  EXPECT_TRUE(same(pow(Extended(7), Extended()), Extended(1)));
  EXPECT_TRUE(isinf(pow(Extended(10), Extended(5000))));
  EXPECT_TRUE(same(pow(Extended(10), Extended(-5000)), Extended()));
}

}  // namespace
}  // namespace tarnwick
