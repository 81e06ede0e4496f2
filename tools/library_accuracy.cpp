// Measures the errors of the library functions that the double shadow
// (arith/bounded.h) takes bounds on: the x87 expl, logl and powl and the
// double exp, log and pow, against quadruple precision, on random arguments
// over the ranges the calculations use and far beyond. Each error must lie
// within the bound the shadow assumes for it.
//   library_accuracy [SAMPLES]   (default: 10,000,000 of each)
// Prints each function's largest relative error, in units of 2^-64 for the
// extended functions and 2^-53 for the double ones. Run on demand.
#include <quadmath.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "arith/bounded.h"

namespace {

__extension__ typedef __float128 Quad;

struct Worst {
  const char* name;
  double unit;   // the error is printed in these
  double bound;  // relative, and the absolute part of a logarithm's
  double absolute = 0;
  double largest = 0;  // relative
  double argument_x = 0;
  double argument_y = 0;
  bool beyond = false;

  void take(Quad value, Quad exact, double x, double y = 0) {
    if (!(exact != 0)) return;
    const Quad difference = fabsq(value - exact);
    const auto relative = static_cast<double>(difference / fabsq(exact));
    if (static_cast<double>(difference) > bound * static_cast<double>(fabsq(exact)) + absolute) {
      beyond = true;
    }
    if (relative > largest) {
      largest = relative;
      argument_x = x;
      argument_y = y;
    }
  }
  void print() const {
    std::printf("%-5s largest error %8.3f units (%.3g relative) at %.17g %.17g%s\n", name,
                largest / unit, largest, argument_x, argument_y,
                beyond ? "  BEYOND THE BOUND" : "");
  }
};

}  // namespace

int main(int argc, char** argv) {
  using namespace tarnwick::bounded;
  const long samples = argc > 1 ? std::atol(argv[1]) : 10000000;
  std::mt19937_64 random(2027);
  std::uniform_real_distribution<double> unit(0, 1);
  const auto between = [&](double low, double high) { return low + (high - low) * unit(random); };
  const auto log_uniform = [&](double low_exponent, double high_exponent) {
    return std::pow(10.0, between(low_exponent, high_exponent));
  };
  constexpr double EXTENDED_UNIT = 0x1p-64;
  constexpr double DOUBLE_UNIT = 0x1p-53;
  Worst expl_worst{"expl", EXTENDED_UNIT, EXTENDED_LIBRARY_ERROR};
  Worst logl_worst{"logl", EXTENDED_UNIT, EXTENDED_LIBRARY_ERROR, LOG_ABSOLUTE_ERROR};
  Worst powl_worst{"powl", EXTENDED_UNIT, EXTENDED_LIBRARY_ERROR};
  Worst exp_worst{"exp", DOUBLE_UNIT, DOUBLE_LIBRARY_ERROR};
  Worst log_worst{"log", DOUBLE_UNIT, DOUBLE_LIBRARY_ERROR, LOG_ABSOLUTE_ERROR};
  Worst pow_worst{"pow", DOUBLE_UNIT, DOUBLE_LIBRARY_ERROR};
  // The exponents the calculations raise to, as floats and doubles.
  const double exponents[] = {5.25588F, 3.4999998F, 2.4999998F, 0.2857143F, 0.285714286};
  for (long n = 0; n < samples; ++n) {
    // Arguments in doubles, so that each function sees the same one; an
    // extended argument with more digits is a double one to the error terms.
    const double e = between(-LARGEST_EXPONENT, LARGEST_EXPONENT) * (n % 2 ? 1 : 0.01);
    expl_worst.take(expl(static_cast<long double>(e)), expq(e), e);
    exp_worst.take(std::exp(e), expq(e), e);

    const double l =
        n % 4 == 0 ? 1 + between(-0.3, 0.3) * log_uniform(-15, 0) : log_uniform(-300, 300);
    logl_worst.take(logl(static_cast<long double>(l)), logq(l), l);
    log_worst.take(std::log(l), logq(l), l);

    double base = 0;
    double exponent = 0;
    switch (n % 4) {
      case 0:  // a temperature ratio or a kelvin temperature to a constant power
        base = n % 8 ? between(0.3, 2.0) : between(50, 500);
        exponent = exponents[(n / 8) % 5];
        break;
      case 1:  // ten to a common logarithm, integral now and then
        base = 10;
        exponent = n % 16 == 1 ? std::round(between(-40, 38)) : between(-40, 38);
        break;
      default:  // anything whose power stays within the doubles
        base = log_uniform(-6, 6);
        exponent = between(-40, 40);
        break;
    }
    const Quad exact = powq(base, exponent);
    powl_worst.take(powl(static_cast<long double>(base), static_cast<long double>(exponent)), exact,
                    base, exponent);
    pow_worst.take(std::pow(base, exponent), exact, base, exponent);
  }
  std::printf("%ld samples of each\n", samples);
  bool within = true;
  for (const Worst* worst :
       {&expl_worst, &logl_worst, &powl_worst, &exp_worst, &log_worst, &pow_worst}) {
    worst->print();
    within = within && !worst->beyond;
  }
  return within ? 0 : 1;
}
