#pragma once
// A population's part of the project file: its members, the build's time, date
// and counts, the per-generation history, the fitness normalisation and the
// deep-network flag. Older files also carry the settings and markets the whole
// population was built with; loading hands them to every member.

#include <cstdint>

class GPPopulation;
class GPSettings;
namespace platform {
class Archive;
}

// The file version from which settings and markets live in each member.
inline constexpr std::int32_t kPopulationOwnSettingsUntil = 47100;

// Stores the current layout, or loads the layout of the file version set on the
// archive's schema, which it leaves set. `context` is handed to every member's
// record. A member that does not read posts "Population data not read.
// Incompatible file contents." and the load fails (ArchiveException): the
// members after it cannot be found in the stream. Every count read is bounded by
// the bytes left before anything is sized. A failed load may leave the
// population partly filled: read into a population of its own.
void SerializePopulation(GPPopulation& population, platform::Archive& archive, const GPSettings* context);

// Exchanges what the project file holds of two populations (members, build time,
// date and counts, history, normalisation, deep-network flag); events, timers
// and worker bookkeeping stay where they are. A load read aside takes effect so.
void SwapArchivedState(GPPopulation& a, GPPopulation& b);
