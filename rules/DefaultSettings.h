#pragma once
// The two process-wide default build settings that fill descriptors outside a
// project: one for the nodes' own descriptors, one for freshly made descriptors.
// Both hold the defaults (code type 0, daily bars, nested indicators allowed, no
// custom indicators) and never change.

class GPSettings;

const GPSettings& DefaultNodeSettings();
const GPSettings& DefaultDescSettings();
