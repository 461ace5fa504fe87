#pragma once
// Every printed digit follows from binary64 arithmetic done in the order the
// code is written; a build that would change that arithmetic must not compile.
// Contraction into fused multiply-add cannot be seen from here with GCC or
// Clang: the build turns it off with -ffp-contract=off. MSVC says it.

#include <cfloat>

#if defined(_MSC_VER) && !defined(__clang__)
// Before Visual Studio 2022, /fp:precise allowed contraction too.
#pragma fp_contract(off)
#if defined(_M_FP_FAST)
#error "/fp:fast reorders and approximates double arithmetic; build with /fp:precise"
#endif
#if defined(_M_FP_CONTRACT)
#error "/fp:contract fuses multiply-add; build with /fp:precise alone"
#endif
#if defined(_M_IX86) && (!defined(_M_IX86_FP) || _M_IX86_FP < 2)
#error "doubles must be evaluated in binary64, not extended precision (x87); build with /arch:SSE2"
#endif
#else

#if defined(__FAST_MATH__)
#error "fast-math reorders and approximates double arithmetic; build without -ffast-math"
#endif
#if defined(__ASSOCIATIVE_MATH__) || defined(__RECIPROCAL_MATH__)
#error "reassociated or reciprocal arithmetic changes results; build without -fassociative-math and -freciprocal-math"
#endif
#if defined(__NO_SIGNED_ZEROS__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#error "the arithmetic must keep signed zeros and non-finite values; build without -fno-signed-zeros and -ffinite-math-only"
#endif
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "doubles must be evaluated in binary64, not extended precision (x87); on i386 build with -msse2 -mfpmath=sse"
#endif
#endif
