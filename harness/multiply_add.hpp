#pragma once

// How a method or model computes each sum with a product in it: the
// programs' way, Unfused, rounds each product and then the sum. The table
// checker instantiates the same methods and models with fused policies
// (tools/check/fused_forms.cpp) to show what a compiler's contraction into
// fused multiply-add would print; the operations tell apart the shapes
// that compilers contract differently:
// - multiply_add(a, b, c): a * b + c written as one expression, which
//   Clang contracts by default (-ffp-contract=on), and GCC too;
// - add_products(a, b, c, d): a * b + c * d as one expression, which a
//   compiler contracts into one fused multiply-add of a * b with the
//   rounded c * d as its addend;
// - add_product_across(c, a, b): c + p with p = a * b a variable of an
//   earlier statement, which GCC contracts by default (-ffp-contract=fast)
//   and Clang does not.
// The build turns contraction off, so Unfused is the arithmetic as
// written, each operation in the order written; its forms keep the shapes
// of the source all the same, as a program in that language would write
// them.
struct Unfused {
  template <class Real>
  static Real multiply_add(Real a, Real b, Real c) {
    return a * b + c;
  }
  template <class Real>
  static Real add_products(Real a, Real b, Real c, Real d) {
    return a * b + c * d;
  }
  template <class Real>
  static Real add_product_across(Real c, Real a, Real b) {
    const Real product = a * b;
    return c + product;
  }
};
