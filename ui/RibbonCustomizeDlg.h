#pragma once
// "Options": customizes the ribbon (which tabs it shows) and the Quick Access
// Toolbar (which commands it holds), on two pages chosen from a list at the
// left. OK hands back the changed customization; F1 opens the dialog's help.
// Both programs show it, each with its own command catalogue.

#include <QDialog>

#include "ui/model/RibbonCustomize.h"

class QComboBox;
class QListWidget;
class QStackedWidget;

class RibbonCustomizeDlg : public QDialog {
  Q_OBJECT

 public:
  // `categories`: the ribbon's tab names in order; `page` 0 the ribbon page, 1 the toolbar's.
  RibbonCustomizeDlg(const CommandCatalogue& commands, const RibbonCustomization& customization,
                     const QStringList& categories, int page, QWidget* parent = nullptr);

  const RibbonCustomization& Customization() const { return customization_; }
  int Page() const;
  // The Quick Access Toolbar page: add the command chosen on the left, remove the one chosen on the right.
  void AddChosen();
  void RemoveChosen();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* MakeCommandChooser(QWidget* parent, const QString& page, QListWidget*& list);
  void ShowQuickAccess();

  const CommandCatalogue& commands_;
  RibbonCustomization customization_;
  QListWidget* pages_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QListWidget* ribbonCommands_ = nullptr;
  QListWidget* toolbarCommands_ = nullptr;
  QListWidget* categories_ = nullptr;
  QListWidget* quickAccess_ = nullptr;
};
