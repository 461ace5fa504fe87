#include "stability_view.hpp"

#include <cmath>
#include <utility>

#include "harness/number_format.hpp"
#include "number_texts.hpp"
#include "program_texts.hpp"
#include "tools/experiment.hpp"
#include "tools/hex_float.hpp"

namespace {

const char* all_digits(double value, char (&out)[max_lab_number_text + 1]) {
  out[format_all_digits(value, out)] = '\0';
  return out;
}

bool circle_model(const LabViewData& d) {
  if (d.query.model == nullptr) return false;
  const ModelWords* words = model_words(d.query.model->id);
  return words != nullptr && words->circle;
}

// "outside: each step multiplies the radius by |R(z)| = 1.0000548 > 1, so
// the circle spirals out": on a circle the state is a sum of the two
// modes, each multiplied by |R| a step, so the radius is; elsewhere it is
// said of small deviations from the start, as the linearisation is.
void verdict_text(const StabilityVerdict& v, bool circle, TextBuffer& text) {
  char factor[max_lab_number_text + 1];
  all_digits(v.factor, factor);
  if (v.where == Region::on) {
    text.printf("on: |R(z)| = 1, so each step keeps %s", circle ? "the radius: the circle closes" : "the size of a "
                                                                  "small deviation along this mode");
  } else if (circle) {
    text.printf("%s: each step multiplies the radius by |R(z)| = %s %s 1, so the circle spirals %s",
                v.where == Region::inside ? "inside" : "outside", factor, v.where == Region::inside ? "<" : ">",
                v.where == Region::inside ? "in" : "out");
  } else {
    text.printf("%s: |R(z)| = %s %s 1: near the start each step multiplies a small deviation along this mode by "
                "it, so such deviations %s",
                v.where == Region::inside ? "inside" : "outside", factor, v.where == Region::inside ? "<" : ">",
                v.where == Region::inside ? "die out" : "grow");
  }
}

// Two real eigenvalues, both negative: decaying modes, each with a step
// count below which a method makes it grow.
bool decaying_modes(const Complex (&z)[2]) { return z[0].im == 0 && z[1].im == 0 && z[0].re < 0 && z[1].re < 0; }

// After the verdict at the worse z, for decaying modes: the other z's
// verdict, and the count from which the method keeps the faster mode, the
// one of the larger |λ|, from growing.
void other_mode_text(const LabViewData& d, const Method& method, const StabilityVerdict& other,
                     const Complex (&lambda)[2], TextBuffer& text) {
  char z[max_lab_number_text + 1];
  char factor[max_lab_number_text + 1];
  text.printf("; at the other z, %s: %s, |R(z)| = %s", all_digits(other.z.re, z),
              other.where == Region::inside ? "inside" : other.where == Region::on ? "on" : "outside",
              all_digits(other.factor, factor));
  const double fastest = lambda[0].re < lambda[1].re ? lambda[0].re : lambda[1].re;
  const long from = d.system != nullptr
                       ? least_stable_count_over(method, d.system_t0, d.system_t1, fastest, max_experiment_steps)
                       : least_stable_count(method, *d.query.model, fastest, max_experiment_steps);
  if (from == 0) {
    text.printf("; %s keeps the faster mode from growing at no count up to %ld", method.label, max_experiment_steps);
  } else {
    text.printf("; %s is stable from %ld step%s up", method.label, from, from == 1 ? "" : "s");
  }
}

// The eigenvalues of the linearisation at the start: the model's at t = 0,
// or a typed system's, its own compiled right-hand side, at t0.
void start_eigenvalues(const LabViewData& d, Complex (&lambda)[2]) {
  if (d.system != nullptr) {
    const SystemProgram& system = *d.system;
    linearisation_eigenvalues_of([&system](double t, const State& y, State& dydt) { system.slopes(t, y, dydt); },
                                 d.system_t0, d.system_start, lambda);
  } else {
    linearisation_eigenvalues(d.query.model->rhs, 0, d.lab.plan.y_init, lambda);
  }
}

bool finite(const Complex (&z)[2]) {
  return std::isfinite(z[0].re) && std::isfinite(z[0].im) && std::isfinite(z[1].re) && std::isfinite(z[1].im);
}

}  // namespace

void experiment_z(const LabViewData& d, Complex (&z)[2]) {
  Complex lambda[2];
  start_eigenvalues(d, lambda);
  const double h = d.system != nullptr ? d.system_h : d.experiments[0].plan.h;
  for (int i = 0; i < 2; ++i) z[i] = {h * lambda[i].re, h * lambda[i].im};
}

void write_stability(JsonOut& json, const LabViewData& d, TextBuffer& text) {
  Complex z[2];
  experiment_z(d, z);
  Complex lambda[2];
  start_eigenvalues(d, lambda);
  const bool decaying = decaying_modes(z);
  const bool circle = circle_model(d);
  text.clear();
  char re[max_lab_number_text + 1];
  char im[max_lab_number_text + 1];
  all_digits(z[0].re, re);
  all_digits(z[0].im < 0 ? -z[0].im : z[0].im, im);
  if (!finite(z)) {
    // A right-hand side without a finite slope near the start (sqrt at 0,
    // log near 0) has no linearisation there to judge a step by.
    text.printf("z = hλ for λ the eigenvalues of your system's linearisation at its start state: its Jacobian "
                "by central differences of its own right-hand side is not finite there, so no method's "
                "stability can be said");
  } else if (circle) {
    text.printf("z = hλ for λ = ±i, the eigenvalues of the rotation: z = ±%si", im);
  } else if (d.system != nullptr) {
    text.printf("z = hλ for λ the eigenvalues of your system's linearisation at its start state at t0 (its "
                "Jacobian by central differences of its own typed right-hand side, so a verdict of the start "
                "alone): z = ");
    if (z[0].im != 0) {
      text.printf("%s ± %si", re, im);
    } else {
      char other[max_lab_number_text + 1];
      text.printf("%s and %s", re, all_digits(z[1].re, other));
    }
  } else {
    text.printf("z = hλ for λ the eigenvalues of the model's linearisation at its start state (its Jacobian by "
                "central differences of its right-hand side): z = ");
    if (z[0].im != 0) {
      text.printf("%s ± %si", re, im);
    } else {
      char other[max_lab_number_text + 1];
      text.printf("%s and %s", re, all_digits(z[1].re, other));
    }
  }
  json.key("stability");
  json.begin_object();
  json.key("about");
  json.string(text.text(), text.length());
  json.key("verdicts");
  json.begin_array();
  for (int m = 0; m < d.query.method_count; ++m) {
    const Method& method = *d.query.methods[m];
    if (!stability_known(method) || !finite(z)) continue;
    StabilityVerdict v = stability_at(method, z[0]);
    StabilityVerdict other = stability_at(method, z[1]);
    if (other.factor > v.factor) std::swap(v, other);
    json.begin_object();
    json.field("method", method.id);
    char hex_re[max_hex_float_text + 1];
    char hex_im[max_hex_float_text + 1];
    hex_re[format_hex_float(v.z.re, hex_re)] = '\0';
    hex_im[format_hex_float(v.z.im, hex_im)] = '\0';
    text.clear();
    text.printf("%s,%s", hex_re, hex_im);
    json.key("z");
    json.string(text.text(), text.length());
    text.clear();
    verdict_text(v, circle, text);
    if (decaying) other_mode_text(d, method, other, lambda, text);
    json.key("text");
    json.string(text.text(), text.length());
    json.end_object();
  }
  json.end_array();
  json.end_object();
}
