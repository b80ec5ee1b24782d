/*
 * Keeps the current customization in step with the ribbon and the settings store. Changes come
 * from the toolbar's drop-down or from the dialog; both hand an edited copy to Keep, which
 * applies, saves and reports it. Construction loads and applies the kept state without saving it
 * or calling `changed`.
 */
#include "ui/RibbonCustomizer.h"

#include <QDialog>

#include "ui/ModalRun.h"
#include "ui/RibbonBar.h"
#include "ui/RibbonCustomizeDlg.h"
#include "ui/WideText.h"

namespace ui {

// The ribbon is the QObject parent and so deletes this object with itself. The catalogue and the
// settings are held by reference and must live as long.
RibbonCustomizer::RibbonCustomizer(RibbonBar& ribbon, const CommandCatalogue& commands,
                                   platform::SettingsStore& settings, QWidget* owner, std::function<void()> changed)
    : QObject(&ribbon),
      ribbon_(ribbon),
      commands_(commands),
      settings_(settings),
      owner_(owner),
      changed_(std::move(changed)),
      customization_(LoadRibbonCustomization(commands, settings)) {
  QList<int> offered;
  QStringList names;
  for (const QuickAccessDefault& quick : commands_.quickAccessDefaults) {
    offered << quick.id;
    names << Q(commands_.name(quick.id));
  }
  ribbon_.setQuickAccessMenu(offered, names);
  Apply();
  // The request's flag 0 asks for the toolbar's page, any other the ribbon's.
  connect(&ribbon_, &RibbonBar::customizeRequested, this, [this](int flag) { ShowDialog(flag == 0 ? 1 : 0); });
  connect(&ribbon_, &RibbonBar::quickAccessToggled, this, [this](int id, bool on) {
    // The edit is made on a copy because Keep compares with customization_; changed in place, the
    // two would be equal and nothing would be applied or saved.
    RibbonCustomization edited = customization_;
    if (on) edited.AddQuickAccess(commands_, id);
    else edited.RemoveQuickAccess(id);
    Keep(edited);
  });
}

// The old buttons go first, so the toolbar is rebuilt in the customization's order without
// doubles. A catalogue without a tip function gives empty tips.
void RibbonCustomizer::Apply() {
  ribbon_.removeQuickAccessButtons();
  for (int id : customization_.quickAccess)
    ribbon_.addQuickAccessButton(id, Q(commands_.name(id)), commands_.tip ? Q(commands_.tip(id)) : QString());
  for (int i = 0; i < ribbon_.categoryCount(); ++i) ribbon_.setCategoryVisible(i, !customization_.IsCategoryHidden(i));
}

// An unchanged customization costs neither a rebuild nor a write. The callback runs last, when the
// new buttons exist and can be given their states.
void RibbonCustomizer::Keep(const RibbonCustomization& customization) {
  if (customization == customization_) return;
  customization_ = customization;
  Apply();
  SaveRibbonCustomization(commands_, settings_, customization_);
  if (changed_) changed_();
}

void RibbonCustomizer::ShowDialog(int page) {
  QStringList categories;
  // Hidden categories are listed too, so that a row in the dialog equals the category's index on
  // the ribbon.
  for (int i = 0; i < ribbon_.categoryCount(); ++i) categories << ribbon_.categoryName(i);
  RibbonCustomizeDlg dialog(commands_, customization_, categories, page, owner_);
  if (RunModal(dialog) == QDialog::Accepted) Keep(dialog.Customization());
}

}  // namespace ui
