/*
 * Edits a working copy of a data format held by the editor object, while the controls only mirror
 * it. A user action runs a cycle: the controls are read into the working copy, the editor reacts,
 * then controls and example labels are written back where the action needs it. The caller's
 * format, locale flag and locale id are bound by reference and handed over for writing only in
 * accept, so they must outlive the dialog. The constructor fills the lists before it first writes
 * the controls, because the indexes to select need their items in place.
 */
#include "app/windows/DataFormatDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/windows/DialogFonts.h"
#include "core/SharedGlobals.h"
#include "core/UtilitiesLocale.h"
#include "data/DataFormatTexts.h"
#include "platform/LocaleEnumeration.h"
#include "platform/UserPrompts.h"
#include "ui/IntegerField.h"
#include "ui/WideText.h"

namespace {

using ui::Q;

// Returns the same pointer with its type kept, so a widget can be created, named and stored in one
// expression. Kind "radio" with 1366 gives the name "radio_1366".
template <class W>
W* Named(W* widget, const char* kind, int id) {
  widget->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(kind)).arg(id));
  return widget;
}

// Item order matters here: ReadControls stores the chosen index itself in the format, so
// reordering a list would change the meaning of stored formats.
QComboBox* List(QWidget* parent, int id, const std::vector<std::wstring>& items) {
  auto* box = Named(new QComboBox(parent), "combo", id);
  for (const std::wstring& item : items) box->addItem(Q(item));
  return box;
}

QLineEdit* Edit(QWidget* parent, int id) { return Named(new QLineEdit(parent), "edit", id); }

// An unselected box reports -1; it is read as 0, so no negative index reaches the format.
int Position(const QComboBox* box) { return box->currentIndex() < 0 ? 0 : box->currentIndex(); }

}  // namespace

// The editor receives the caller's values at construction, and the references are kept for accept.
DataFormatDlg::DataFormatDlg(DataFormat& format, std::int32_t& useLocale, std::int32_t& localeId, QWidget* parent)
    : QDialog(parent), format_(format), useLocale_(useLocale), localeId_(localeId), editor_(format, useLocale, localeId) {
  setObjectName(QStringLiteral("dialog_433"));
  setWindowTitle(QStringLiteral("Data Format"));
  PrepareDialog(this);

  auto* layout = new QVBoxLayout(this);
  auto* top = new QGridLayout;
  useLocaleRadio_ = Named(new QRadioButton(QStringLiteral("Use locale:"), this), "radio", 1366);
  useCustomRadio_ = Named(new QRadioButton(QStringLiteral("Use custom format:"), this), "radio", 1024);
  locales_ = Named(new QComboBox(this), "combo", 1261);
  saved_ = Named(new QComboBox(this), "combo", 1367);
  top->addWidget(useLocaleRadio_, 0, 0);
  top->addWidget(locales_, 0, 1);
  top->addWidget(useCustomRadio_, 1, 0);
  top->addWidget(saved_, 1, 1);
  layout->addLayout(top);

  // The date group.
  auto* date = new QGroupBox(this);
  auto* dg = new QGridLayout(date);
  dateLabel_ = Named(new QLabel(date), "static", 1386);
  twoDigitYear_ = Named(new QCheckBox(QStringLiteral("Use 2-digit year. Interpret as between"), date), "check", 1368);
  // The two year boxes are the only ones parsed as integers, and so the only ones that can make
  // ReadControls fail.
  yearStart_ = Edit(date, 1369);
  yearEnd_ = Edit(date, 1370);
  dateSeparator_ = List(date, 1371, DateSeparatorItems());
  customDateSeparator_ = Edit(date, 1372);
  dateOrder_ = List(date, 1374, DateOrderItems());
  // A local is enough for this button: it is needed only for the layout and for the connection at
  // the end of the constructor.
  auto* save = Named(new QPushButton(QStringLiteral("Save Format..."), date), "button", 1373);
  save->setToolTip(QStringLiteral("Save current data format settings for use in custom format pull-down menu"));
  dg->addWidget(dateLabel_, 0, 0, 1, 4);
  dg->addWidget(twoDigitYear_, 1, 0, 1, 2);
  dg->addWidget(yearStart_, 1, 2);
  dg->addWidget(new QLabel(QStringLiteral("and"), date), 1, 3);
  dg->addWidget(yearEnd_, 1, 4);
  dg->addWidget(new QLabel(QStringLiteral("Date Separator:"), date), 2, 0);
  dg->addWidget(dateSeparator_, 2, 1);
  dg->addWidget(new QLabel(QStringLiteral("Custom:"), date), 2, 2);
  dg->addWidget(customDateSeparator_, 2, 3);
  dg->addWidget(new QLabel(QStringLiteral("Format:"), date), 3, 0);
  dg->addWidget(dateOrder_, 3, 1);
  dg->addWidget(save, 3, 3, 1, 2);
  layout->addWidget(date);

  // The time group.
  auto* time = new QGroupBox(this);
  auto* tg = new QGridLayout(time);
  timeLabel_ = Named(new QLabel(time), "static", 1387);
  noTimeSeparator_ = Named(new QCheckBox(QStringLiteral("No separator (:) symbol"), time), "check", 1375);
  timeDigits_ = List(time, 1376, TimeDigitsItems());
  clock_ = List(time, 1377, ClockItems());
  amSymbol_ = List(time, 1378, AmSymbolItems());
  customAm_ = Edit(time, 1379);
  pmSymbol_ = List(time, 1380, PmSymbolItems());
  customPm_ = Edit(time, 1381);
  tg->addWidget(timeLabel_, 0, 0, 1, 4);
  tg->addWidget(noTimeSeparator_, 1, 0, 1, 2);
  tg->addWidget(new QLabel(QStringLiteral("Format:"), time), 2, 0);
  tg->addWidget(timeDigits_, 2, 1);
  tg->addWidget(new QLabel(QStringLiteral("12 or 24 Hour:"), time), 2, 2);
  tg->addWidget(clock_, 2, 3);
  tg->addWidget(new QLabel(QStringLiteral("AM Symbol:"), time), 3, 0);
  tg->addWidget(amSymbol_, 3, 1);
  tg->addWidget(new QLabel(QStringLiteral("Custom:"), time), 3, 2);
  tg->addWidget(customAm_, 3, 3);
  tg->addWidget(new QLabel(QStringLiteral("PM Symbol:"), time), 4, 0);
  tg->addWidget(pmSymbol_, 4, 1);
  tg->addWidget(new QLabel(QStringLiteral("Custom:"), time), 4, 2);
  tg->addWidget(customPm_, 4, 3);
  layout->addWidget(time);

  // The number group.
  auto* number = new QGroupBox(this);
  auto* ng = new QGridLayout(number);
  numberLabel_ = Named(new QLabel(number), "static", 1388);
  decimalSymbol_ = List(number, 1382, DecimalSymbolItems());
  customDecimal_ = Edit(number, 1383);
  negativeSymbol_ = List(number, 1384, NegativeSymbolItems());
  customNegative_ = Edit(number, 1385);
  ng->addWidget(numberLabel_, 0, 0, 1, 4);
  ng->addWidget(new QLabel(QStringLiteral("Decimal Symbol:"), number), 1, 0);
  ng->addWidget(decimalSymbol_, 1, 1);
  ng->addWidget(new QLabel(QStringLiteral("Custom:"), number), 1, 2);
  ng->addWidget(customDecimal_, 1, 3);
  ng->addWidget(new QLabel(QStringLiteral("Negative Symbol:"), number), 2, 0);
  ng->addWidget(negativeSymbol_, 2, 1);
  ng->addWidget(new QLabel(QStringLiteral("Custom:"), number), 2, 2);
  ng->addWidget(customNegative_, 2, 3);
  layout->addWidget(number);

  auto* buttons = new QDialogButtonBox(this);
  auto* help = Named(buttons->addButton(QStringLiteral("  Help"), QDialogButtonBox::HelpRole), "button", 1389);
  help->setToolTip(QStringLiteral("Open Data Format help topic"));
  auto* ok = Named(buttons->addButton(QDialogButtonBox::Ok), "button", 1);
  ok->setToolTip(QStringLiteral("Save settings and close window"));
  auto* cancel = Named(buttons->addButton(QDialogButtonBox::Cancel), "button", 2);
  cancel->setToolTip(QStringLiteral("Close window without saving settings"));
  layout->addWidget(buttons);
  // OK goes to this class's accept, which may refuse to close; Cancel goes straight to reject and
  // skips the editor. The button box's own accepted signal stays unconnected, so one click accepts
  // once.
  connect(ok, &QPushButton::clicked, this, &DataFormatDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [] { platform::OpenHelpTopic(L"Settings_AddMarket.htm"); });

  // The installed locales, in the order of their display texts.
  SystemLocaleIds.RemoveAll();
  // The id list is shared by the whole program, so it is emptied before this call; otherwise a
  // second opening would start from the ids of the first.
  platform::EnumerateSystemLocales([](const wchar_t* id) { return AddSystemLocale(id) != 0; });
  std::vector<std::wstring> localeTexts;
  GetLocaleDisplayList(localeTexts);
  for (const std::wstring& text : localeTexts) locales_->addItem(Q(text));
  // Taken after the display texts are built, since entry i here has to be the locale of item i in
  // the box. The private copy also keeps the dialog independent of later changes to the shared
  // list.
  localeIds_.assign(SystemLocaleIds.begin(), SystemLocaleIds.end());

  // Saved formats must be loaded before their items are asked for. Item 0 is selected at the
  // start, and choosing it does nothing.
  editor_.LoadSavedFormats();
  for (const std::wstring& item : editor_.SavedFormatItems()) saved_->addItem(Q(item));
  saved_->setCurrentIndex(0);
  ShowExamples();
  WriteControls();

  // User actions only: the exchange itself sets controls without these signals.
  for (QComboBox* box : {dateSeparator_, dateOrder_, timeDigits_, clock_, amSymbol_, pmSymbol_, decimalSymbol_,
                         negativeSymbol_})
    connect(box, &QComboBox::activated, this, &DataFormatDlg::FormatChanged);
  for (QCheckBox* box : {twoDigitYear_, noTimeSeparator_})
    connect(box, &QCheckBox::clicked, this, &DataFormatDlg::FormatChanged);
  // textEdited fires for typing but not for setText, so the write-back in FormatChanged does not
  // call it again.
  for (QLineEdit* edit : {customDateSeparator_, customAm_, customPm_, customDecimal_, customNegative_})
    connect(edit, &QLineEdit::textEdited, this, &DataFormatDlg::FormatChanged);
  // The year boxes have their own handler because the editor treats a changed year window
  // separately from other format changes.
  for (QLineEdit* edit : {yearStart_, yearEnd_}) connect(edit, &QLineEdit::textEdited, this, &DataFormatDlg::YearChanged);
  // A radio click only records the choice; the format fields and examples are not recalculated.
  connect(useLocaleRadio_, &QRadioButton::clicked, this, [this] { ReadControls(); });
  connect(useCustomRadio_, &QRadioButton::clicked, this, [this] { ReadControls(); });
  // ReadControls does not cover the locale box, so its id is stored here. The bounds test keeps
  // the index within localeIds_.
  connect(locales_, &QComboBox::activated, this, [this](int index) {
    ReadControls();
    if (index >= 0 && index < static_cast<int>(localeIds_.size())) editor_.localeId = localeIds_[index];
  });
  // Index 0 is not a saved format and is ignored. For the others the controls are read first, so
  // the radio choice is up to date in the editor before the saved format is selected; then
  // controls and examples are refreshed.
  connect(saved_, &QComboBox::activated, this, [this](int index) {
    if (index < 1) return;
    ReadControls();
    editor_.SelectSavedFormat(index);
    WriteControls();
    ShowExamples();
  });
  // The controls are read so that the format saved is the one on screen. If the editor reports
  // that nothing was saved, the list stays as it is; otherwise the newest name is appended and
  // selected, and selecting it from code does not emit activated.
  connect(save, &QPushButton::clicked, this, [this] {
    ReadControls();
    if (!editor_.SaveWorkingFormat()) return;
    saved_->addItem(Q(editor_.savedNames.back()));
    saved_->setCurrentIndex(saved_->count() - 1);
  });
}

// Fields are taken in a fixed order and reading stops at the first bad year box. If the end year
// is not an integer, the radio choice, the two-digit flag and the new start year are already
// stored, while separators, symbols and list choices keep their earlier values.
bool DataFormatDlg::ReadControls() {
  DataFormat& f = editor_.working;
  editor_.choice = useLocaleRadio_->isChecked() ? DataFormatEditor::kUseLocale : DataFormatEditor::kUseCustom;
  f.TwoDigitYear = twoDigitYear_->isChecked() ? 1 : 0;
  // The number is parsed into a local that starts at the stored year, so a failed parse leaves the
  // working copy alone and the box can be set back to it. With 1950 stored and the box emptied,
  // 1950 reappears.
  int value = f.YearWindowStart;
  if (!ui::ExchangeInteger(yearStart_, value)) {
    yearStart_->setText(QString::number(f.YearWindowStart));
    return false;
  }
  f.YearWindowStart = value;
  value = f.YearWindowEnd;
  if (!ui::ExchangeInteger(yearEnd_, value)) {
    yearEnd_->setText(QString::number(f.YearWindowEnd));
    return false;
  }
  f.YearWindowEnd = value;
  f.CustomDateSeparator = customDateSeparator_->text().toStdWString();
  f.NoTimeSeparator = noTimeSeparator_->isChecked() ? 1 : 0;
  f.CustomAmSymbol = customAm_->text().toStdWString();
  f.CustomPmSymbol = customPm_->text().toStdWString();
  f.CustomDecimalSymbol = customDecimal_->text().toStdWString();
  f.CustomNegativeSymbol = customNegative_->text().toStdWString();
  f.DateSeparator = Position(dateSeparator_);
  f.DateOrder = Position(dateOrder_);
  f.TimeWithSeconds = Position(timeDigits_);
  f.TwelveHour = Position(clock_);
  f.AmSymbol = Position(amSymbol_);
  f.PmSymbol = Position(pmSymbol_);
  f.DecimalSymbol = Position(decimalSymbol_);
  f.NegativeSymbol = Position(negativeSymbol_);
  return true;
}

// Copies the working format back into the controls. The setters used here do not emit the clicked,
// activated or textEdited signals the dialog listens to, so no handler runs again.
void DataFormatDlg::WriteControls() {
  const DataFormat& f = editor_.working;
  useLocaleRadio_->setChecked(editor_.choice == DataFormatEditor::kUseLocale);
  // A choice other than the locale one shows as custom, so exactly one of the two buttons is
  // requested as checked.
  useCustomRadio_->setChecked(editor_.choice != DataFormatEditor::kUseLocale);
  // With no matching id the index stays -1 and the box shows no selection, rather than a locale
  // that was not chosen.
  int localeIndex = -1;
  for (std::size_t i = 0; i < localeIds_.size(); ++i)
    if (localeIds_[i] == editor_.localeId) localeIndex = static_cast<int>(i);
  locales_->setCurrentIndex(localeIndex);
  twoDigitYear_->setChecked(f.TwoDigitYear != 0);
  yearStart_->setText(QString::number(f.YearWindowStart));
  yearEnd_->setText(QString::number(f.YearWindowEnd));
  customDateSeparator_->setText(Q(f.CustomDateSeparator));
  noTimeSeparator_->setChecked(f.NoTimeSeparator != 0);
  customAm_->setText(Q(f.CustomAmSymbol));
  customPm_->setText(Q(f.CustomPmSymbol));
  customDecimal_->setText(Q(f.CustomDecimalSymbol));
  customNegative_->setText(Q(f.CustomNegativeSymbol));
  dateSeparator_->setCurrentIndex(f.DateSeparator);
  dateOrder_->setCurrentIndex(f.DateOrder);
  timeDigits_->setCurrentIndex(f.TimeWithSeconds);
  clock_->setCurrentIndex(f.TwelveHour);
  amSymbol_->setCurrentIndex(f.AmSymbol);
  pmSymbol_->setCurrentIndex(f.PmSymbol);
  decimalSymbol_->setCurrentIndex(f.DecimalSymbol);
  negativeSymbol_->setCurrentIndex(f.NegativeSymbol);
}

// The examples come from the working copy, not from the controls, so they are right only after
// ReadControls and the editor have run.
void DataFormatDlg::ShowExamples() {
  dateLabel_->setText(Q(DateExampleLabel(editor_.working)));
  timeLabel_->setText(Q(TimeExampleLabel(editor_.working)));
  numberLabel_->setText(Q(NumberExampleLabel(editor_.working)));
}

// The editor reacts to the new fields before anything is displayed. Writing the controls last
// brings whatever it changed in the working copy back to the screen.
void DataFormatDlg::FormatChanged() {
  ReadControls();
  editor_.FormatChanged();
  ShowExamples();
  WriteControls();
}

void DataFormatDlg::YearChanged() {
  // An emptied or half-typed year brings the prompt and its previous value back.
  ReadControls();
  // Runs after the read, so the editor sees the year just typed, or the earlier one if the text
  // was not an integer.
  editor_.YearWindowChanged();
  WriteControls();
  ShowExamples();
}

// A bad year box keeps the dialog open and the caller's values untouched. Otherwise the editor
// gets the three references to write to, and only then does the dialog close with an accepted
// result.
void DataFormatDlg::accept() {
  if (!ReadControls()) return;
  editor_.Accept(format_, useLocale_, localeId_);
  QDialog::accept();
}
