/*
 * Shows a project's file facts as read-only text beside one editable field, the project notes. The
 * dialog works on its own copy of the model; both ways of closing first copy the editor's text
 * into it, and StoreNotes then passes it to the project's string. OK stores without asking, while
 * any other way of closing asks first if the notes differ.
 */
#include "app/windows/settings/PropertyDlg.h"

#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/UserPrompts.h"
#include "ui/WideText.h"

namespace {

using ui::Q;

QLabel* Static(QWidget* parent, int id, const std::wstring& text) {
  auto* label = new QLabel(Q(text), parent);
  label->setObjectName(QStringLiteral("static_%1").arg(id));
  return label;
}

// The user's own short date and time form.
QString UserDateTime(const platform::DateTime& t) {
  // An unset or invalid time gives an empty string, so the row stays blank.
  platform::DateTime::Fields f{};
  if (t.GetStatus() != platform::DateTime::Valid || !t.GetFields(f)) return {};
  return QLocale().toString(QDateTime(QDate(f.year, f.month, f.day), QTime(f.hour, f.minute, f.second)),
                            QLocale::ShortFormat);
}

}  // namespace

// The notes are held by reference and written on closing, so the caller's string must outlive the
// dialog. The model is copied.
PropertyDlg::PropertyDlg(const ProjectPropertiesModel& model, std::wstring& projectNotes,
                         std::function<void()> markModified, QWidget* parent)
    : QDialog(parent), model_(model), notes_(projectNotes), markModified_(std::move(markModified)) {
  setObjectName(QStringLiteral("dialog_370"));
  setWindowTitle(Q(model_.caption));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("Project Properties"), this);
  auto* form = new QFormLayout(group);
  auto* path = new QLineEdit(Q(model_.path), group);
  path->setObjectName(QStringLiteral("edit_1211"));
  path->setReadOnly(true);
  form->addRow(path);
  form->addRow(QStringLiteral("Varkel File Version:"), Static(group, 1209, model_.fileVersion));
  form->addRow(QStringLiteral("Opens With:"), Static(group, 1212, model_.opensWith));
  form->addRow(QStringLiteral("File Size (MB):"), Static(group, 1213, model_.fileSize));
  form->addRow(QStringLiteral("Created:"), Static(group, 1214, model_.created));
  form->addRow(QStringLiteral("Last Modified:"), Static(group, 1215, model_.lastModified));
  auto* lastBuild = Static(group, 1319, {});
  lastBuild->setText(UserDateTime(model_.lastBuild));
  form->addRow(QStringLiteral("Last Build:"), lastBuild);
  notesEdit_ = new QPlainTextEdit(Q(model_.notes), group);
  notesEdit_->setObjectName(QStringLiteral("edit_1307"));
  form->addRow(QStringLiteral("Project Notes:"), notesEdit_);
  // Turns each \r\n pair into the single \n the editor uses for a line break. The field is
  // read-only and isn't read back, so the model's text keeps its form.
  auto* files = new QPlainTextEdit(Q(model_.symbolFiles).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), group);
  files->setObjectName(QStringLiteral("edit_1210"));
  files->setReadOnly(true);
  form->addRow(QStringLiteral("Build Symbol Files:"), files);
  layout->addWidget(group);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("button_ok"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &PropertyDlg::accept);
  layout->addWidget(ok, 0, Qt::AlignRight);
}

// Marks the project as modified only if Apply reports true; an empty callback is allowed.
void PropertyDlg::StoreNotes() {
  if (model_.Apply(notes_) && markModified_) markModified_();
}

void PropertyDlg::accept() {
  model_.notes = notesEdit_->toPlainText().toStdWString();
  StoreNotes();
  QDialog::accept();
}

// Qt also comes here for Esc and the window's close button. Yes stores the notes but still closes
// with the Rejected result, so a caller can't tell from the result whether they were kept. No
// closes and leaves the project's notes alone.
void PropertyDlg::reject() {
  model_.notes = notesEdit_->toPlainText().toStdWString();
  if (model_.NotesChanged(notes_)) {
    const int answer = platform::ShowMessageBox(kSaveNotesCaption, kSaveNotesQuestion, platform::kMbYesNoCancel,
                                                platform::kMbIconQuestion);
    if (answer == platform::kIdCancel) return;  // the edited notes stay in the dialog
    if (answer == platform::kIdYes) StoreNotes();
  }
  QDialog::reject();
}
