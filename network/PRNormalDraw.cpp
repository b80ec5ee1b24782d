/*
 * Keeps the uniform draw within 0.023..0.977, where ALGLIB's inverse normal stays finite.
 */
#include "network/PRNormalDraw.h"

#include <specialfunctions.h>

#include "platform/Random.h"

double PRNormalDraw() {
  const double u = static_cast<double>(platform::Rand()) / platform::kRandMax * 0.954 + 0.023;
  return alglib::invnormaldistribution(u);
}
