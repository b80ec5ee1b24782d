#pragma once
// The ribbon's settings controls as a whole: what they show for a project's
// settings (edit texts, ticks, the Code Type gallery's item, which are enabled)
// and what a command, an edit or a gallery choice does to the settings. The
// rules of each value are those of RibbonSettings.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class GPGenome;
class GPSettings;

struct RibbonControlView {
  std::map<int, std::wstring> texts;  // edit control → text
  std::map<int, bool> ticked;         // check box or radio button → ticked
  int galleryItem = -1;               // Code Type gallery item; -1: none selected
};

// What the controls show for these settings.
RibbonControlView RibbonControlsOf(const GPSettings& settings, std::uint32_t lcid);

// Whether a command is one of these controls.
bool IsRibbonSettingsCommand(int command);
// Whether the control can be used: every one needs a project; Long/Short is off
// for AmiBroker, the equity calculation too; Revert needs a member to revert to.
bool RibbonControlEnabled(int command, const GPSettings* settings, bool selectedExists);

// A button, check box or radio button of these controls. True when the settings changed.
bool ApplyRibbonCommand(GPSettings& settings, int command, const GPGenome* selected);
// An edit control's text was entered. True when the settings changed.
bool ApplyRibbonEdit(GPSettings& settings, int command, std::wstring_view text, std::uint32_t lcid);
// A Code Type gallery item was chosen. True when the settings changed.
bool ApplyCodeTypeGallery(GPSettings& settings, int item);
