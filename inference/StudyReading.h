#pragma once
// Reads one bar's values from the calling study through the EasyLanguage kit: the
// network inputs from the study's inputs array and the close of its primary data
// stream. Every value is read before any is used, so a failing call leaves the
// library's state as it was.

#include "inference/EasyLanguageKit.h"

namespace inference {

// Reads elements 0..inputs-1 of the named array on the current bar into values,
// and the current close. False when the variable is missing, is not a
// one-dimensional array of inputs + 1 elements, a call fails or an element has no
// number form.
bool ReadStudyBar(IEasyLanguageObject& study, const char* name, int inputs, double* values, double& close);

// The number form of a kit value, as the platform's own conversion gives it:
// empty is 0, true is -1, text must be a whole decimal number written with ".".
bool VariantToDouble(const KitVariant& value, double& number);

}  // namespace inference
