#include "genome/MutationRates.h"

#include <algorithm>

#include "network/PRNormalDraw.h"
#include "platform/Random.h"

namespace {

constexpr double kUniformRate = 100.0 / kMutationTypeCount;
constexpr double kInitialAdaptation = 50.0;
constexpr double kStepDeviation = 5.0;  // square root of the variance 25

double UniformDraw() { return static_cast<double>(platform::Rand()) / platform::kRandMax; }

double Sum(const GPArrayF<double>& rates) {
  double sum = 0.0;
  for (double r : rates) sum += r;
  return sum;
}

// One pass that takes `excess` (> 0) from the entries, each in turn giving an
// equal share of what is still to be taken, or all it has when that is less.
// The first pass shares among all entries, as the rates always have; later
// passes only among those above 0. True when some entry could not give its
// share, so that another pass must take the rest.
bool TakeExcess(GPArrayF<double>& rates, double excess, bool allEntries) {
  std::int32_t givers = 0;
  for (double r : rates) givers += allEntries || r > 0.0 ? 1 : 0;
  bool shortOfShare = false;
  double taken = 0.0;
  for (double& r : rates) {
    if (!allEntries && r <= 0.0) continue;
    const double share = (excess - taken) / givers--;
    if (r >= share) {
      r -= share;
      taken += share;
    } else {
      taken += r;
      r = 0.0;
      shortOfShare = true;
    }
  }
  return shortOfShare;
}

// The same for a shortfall (> 0), giving to the entries up to 100.
bool GiveShortfall(GPArrayF<double>& rates, double shortfall, bool allEntries) {
  std::int32_t takers = 0;
  for (double r : rates) takers += allEntries || r < 100.0 ? 1 : 0;
  bool shortOfShare = false;
  double given = 0.0;
  for (double& r : rates) {
    if (!allEntries && r >= 100.0) continue;
    const double share = (shortfall - given) / takers--;
    if (100.0 - r >= share) {
      r += share;
      given += share;
    } else {
      given += 100.0 - r;
      r = 100.0;
      shortOfShare = true;
    }
  }
  return shortOfShare;
}

}  // namespace

void InitMutationRates(GPArrayF<double>& rates) {
  rates.RemoveAll();
  rates.SetSize(kMutationTypeCount);
  if (rates.count != kMutationTypeCount) return;
  rates.SetAll(kUniformRate);
  AdaptMutationRates(rates, kInitialAdaptation);
}

void AdaptMutationRates(GPArrayF<double>& rates, double x) {
  for (double& r : rates) {
    if (x < UniformDraw() * 100.0) continue;
    r += PRNormalDraw() * kStepDeviation;
    r = std::clamp(r, 0.0, 100.0);
  }
  NormalizeMutationRates(rates);
}

void NormalizeMutationRates(GPArrayF<double>& rates) {
  if (rates.count < 1) return;
  // A single pass can leave a remainder when entries run dry (50, 50, 50, 0, 0, 0
  // would keep a sum of 125 and skew the roulette); each further pass shares it
  // among the entries still able to move, and every such pass retires at least
  // one entry, so count passes suffice.
  for (std::int32_t pass = 0; pass <= rates.count; ++pass) {
    const double error = Sum(rates) - 100.0;
    const bool first = pass == 0;
    if (error > 0.0) {
      if (!TakeExcess(rates, error, first)) return;
    } else if (error < 0.0) {
      if (!GiveShortfall(rates, -error, first)) return;
    } else {
      return;
    }
  }
}

std::int32_t RouletteMutationType(const GPArrayF<double>& rates, double g) {
  if (rates.count < kMutationTypeCount) return 0;
  double bound = 0.0;
  for (std::int32_t type = 0; type < kMutationTypeCount - 1; ++type) {
    bound += rates[type];
    if (g < bound) return type;
  }
  return kMutationTypeCount - 1;
}
