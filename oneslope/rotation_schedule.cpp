#include "rotation_schedule.hpp"

double rotation_h() {
  const double pi = 3.141592653589793;
  return (2 * pi) / 600;
}
