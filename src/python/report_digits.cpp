#include "python/report_digits.h"

#include <cstdlib>

#include "python/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarnwick::python {

double report_digits_from_text(Real value, int integer_positions, int decimals) {
  char text[FIELD_TEXT_CAPACITY + 1];
  const std::size_t length = write_field_text(value, integer_positions, decimals, text);
  // The buffer's extra byte holds this terminator, which strtod needs.
  text[length] = '\0';
  return std::strtod(text, nullptr);
}

void report_digits_rows(std::span<const Real> values, int integer_positions, int decimals,
                        double* out) {
  std::size_t i = 0;
#if defined(__SSE2__)
  static_assert(sizeof(Real) == sizeof(float));
  if (decimals >= 0 && decimals <= 6 && integer_positions >= 0 && integer_positions <= 6) {
    const __m128d unit = _mm_set1_pd(POWERS_OF_TEN[decimals]);
    const __m128d limit = _mm_set1_pd(POWERS_OF_TEN[integer_positions + 3 + decimals]);
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d sign = _mm_set1_pd(-0.0);
    // Adding and taking away 2^52 rounds a double below it to a whole
    // number (to even); less one where that rounded up, it is the floor.
    const __m128d whole = _mm_set1_pd(0x1p52);
    // The lanes of any value that the plain forms do not give (also an
    // infinity or a NaN): then each value is done again, one at a time.
    __m128d other = _mm_setzero_pd();
    for (; i + 2 <= values.size(); i += 2) {
      const __m128d v = _mm_cvtps_pd(
          _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(values.data() + i))));
      const __m128d scaled = _mm_mul_pd(_mm_andnot_pd(sign, v), unit);
      const __m128d halfway = _mm_add_pd(scaled, half);
      const __m128d nearest = _mm_sub_pd(_mm_add_pd(halfway, whole), whole);
      const __m128d units = _mm_sub_pd(nearest, _mm_and_pd(_mm_cmpgt_pd(nearest, halfway), one));
      const __m128d digits = _mm_div_pd(units, unit);
      const __m128d negative = _mm_and_pd(_mm_cmplt_pd(v, _mm_setzero_pd()), sign);
      _mm_storeu_pd(out + i, _mm_xor_pd(digits, negative));
      other =
          _mm_or_pd(other, _mm_or_pd(_mm_cmpnlt_pd(scaled, limit), _mm_cmpnlt_pd(units, limit)));
    }
    if (_mm_movemask_pd(other) != 0) {
      for (std::size_t k = 0; k < i; ++k) {
        out[k] = report_digits(values[k], integer_positions, decimals);
      }
    }
  }
#endif
  for (; i < values.size(); ++i) out[i] = report_digits(values[i], integer_positions, decimals);
}

}  // namespace tarnwick::python
