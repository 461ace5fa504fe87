/*
 * Builds the coefficients of both components order by order, each from the lower ones already
 * filled in.
 */
#include "cubic_oscillator_series.hpp"

void cubic_oscillator_series(const DoubleDouble (&y)[N], DoubleDouble (&coefficients)[N][taylor_terms]) {
  DoubleDouble(&a)[taylor_terms] = coefficients[0];
  DoubleDouble(&b)[taylor_terms] = coefficients[1];
  DoubleDouble square[taylor_terms];  // of y0^2
  a[0] = y[0];
  b[0] = y[1];
  for (int k = 0; k + 1 < taylor_terms; ++k) {
    square[k] = a[0] * a[k];
    for (int j = 1; j <= k; ++j) square[k] = square[k] + a[j] * a[k - j];
    DoubleDouble cube = a[0] * square[k];
    for (int i = 1; i <= k; ++i) cube = cube + a[i] * square[k - i];
    const double next = k + 1;
    // Coefficient k of a derivative is k + 1 times coefficient k + 1 of the function, hence the
    // division.
    a[k + 1] = b[k] / next;
    b[k + 1] = -((b[k] * 15.0 + a[k] * 200.0) + cube * 20.0) / next;
  }
}
