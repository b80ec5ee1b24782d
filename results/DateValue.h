#pragma once
// One point of a curve: account equity, or a curve market's value, at a bar.

#include "platform/DateTime.h"

struct DateValue {
  float value = 0.0f;
  platform::DateTime date = platform::DateTime::MakeNull();
};
