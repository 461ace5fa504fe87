#pragma once

// The elementary functions of the models a learner types (the pendulum's
// -sin(y0), a decay's exp(-k t), x^y), computed by the project itself: the C
// libraries' and browsers' sin, exp and pow differ in their last bits from
// host to host, and these give the same bits everywhere. Each is written with
// binary64 + - * / (and IEEE's square root, correctly rounded everywhere)
// alone, in a fixed order (no fused multiply-add, no other host math
// function, no long double), evaluated in double-double and rounded to a
// double once: within 1 ulp of the true value over every double argument,
// and correctly rounded but for rare near-ties (docs/elementary.md gives the
// method, the valid ranges and the worst errors measured against mpmath).
// No heap, no exceptions: they build for WebAssembly as for every host.
//
// Special values follow IEEE 754 and C's functions of the same meaning: a NaN
// argument gives NaN; a result too large is +-inf and one too small 0 (or a
// subnormal, rounded once); sin, cos and tan of +-inf are NaN; exp(-inf) = 0,
// exp(+inf) = inf; log(+-0) = -inf, log of a negative number NaN,
// log(+inf) = inf; atan(+-inf) = +-pi/2 rounded; tanh(+-inf) = +-1.
namespace elementary {

double sine(double x);                // sin x, x in radians
double cosine(double x);              // cos x
double tangent(double x);             // tan x
double exponential(double x);         // e^x
double natural_log(double x);         // ln x
double arc_tangent(double x);         // atan x, in [-pi/2, pi/2]
double hyperbolic_tangent(double x);  // tanh x

// x^y = e^(y ln x), the product y ln x carried in double-double so that the
// power is within 1 ulp; y = 2, 1, -1 and 1/2 are x * x, x, 1 / x and the
// square root, correctly rounded. Defined for x > 0; beyond that as C's
// pow: x^0 = 1 and 1^y = 1 (even for NaN), a negative x to a whole power is
// signed by its parity (and NaN to any other power), 0 to a positive power
// is 0 and to a negative one inf, and so on for the infinities.
double real_power(double x, double y);

}  // namespace elementary
