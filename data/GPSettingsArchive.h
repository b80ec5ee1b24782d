#pragma once
// The settings block inside project and strategy files. It has no header or
// length of its own; its layout follows the file version set on the archive.

namespace platform {
class Archive;
}
class GPSettings;

// Writes the newest layout.
void StoreSettingsBlock(const GPSettings& settings, platform::Archive& archive);
// Reads the layout of the archive's version into default settings, converting
// older contents; throws ArchiveException on a damaged block.
void LoadSettingsBlock(GPSettings& settings, platform::Archive& archive);
