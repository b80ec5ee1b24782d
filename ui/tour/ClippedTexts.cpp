/*
 * Walks a widget and its showing descendants and describes, one string each, the texts that have
 * less room than they need. ClippedTexts picks the widgets, Check sends each to the routine for
 * its kind, and that routine compares the room needed under the current font and style with the
 * size the widget has now. Findings gather in one list passed along by reference, which stays
 * empty when nothing is clipped. Sizes are read as they stand, so the window should be laid out
 * first.
 */
#include "ui/tour/ClippedTexts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <algorithm>

namespace ui {

namespace {

// A pixel of rounding either way is not a clipped text; a cell's text has no such room.
constexpr int kSlack = 1;

// Falls back to the class name, such as QLabel, so that a finding still says something when no
// object name was set.
QString Name(const QWidget& widget) {
  const QString name = widget.objectName();
  return name.isEmpty() ? QString::fromLatin1(widget.metaObject()->className()) : name;
}

QString Plain(QString text) {
  // A mnemonic's "&" is not drawn; "&&" is drawn as one.
  text.replace(QLatin1String("&&"), QLatin1String("\x01"));
  // The placeholder keeps doubled marks out of this removal: "A&&B &C" ends as "A&B C". Removing
  // single marks first would lose both.
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text;
}

int TextWidth(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

void CheckLabel(const QLabel& label, QStringList& found) {
  if (label.text().isEmpty() || label.pixmap().isNull() == false) return;
  const QRect room = label.contentsRect();
  // Wrapped or rich text is judged by height: it can break into more lines, and measuring its tags
  // as characters would give a false width.
  if (label.wordWrap() || Qt::mightBeRichText(label.text())) {
    // This is the height needed at the present width. A label 20 px high that needs 21 passes
    // through the slack; one that needs 22 is reported.
    const int needed = label.heightForWidth(label.width());
    if (needed > label.height() + kSlack)
      found << QStringLiteral("label %1 \"%2\": %3 px high, needs %4").arg(Name(label), label.text()).arg(label.height()).arg(needed);
    return;
  }
  // contentsRect leaves out the frame but not the label's own margin, so the margin is added to
  // the need. A negative indent means unset and counts as 0.
  const int needed = TextWidth(label.fontMetrics(), Plain(label.text())) + 2 * label.margin() + std::max(label.indent(), 0);
  if (needed > room.width() + kSlack)
    found << QStringLiteral("label %1 \"%2\": %3 px wide, needs %4").arg(Name(label), label.text()).arg(room.width()).arg(needed);
}

void CheckButton(const QAbstractButton& button, QStringList& found) {
  const QString text = Plain(button.text());
  if (text.isEmpty()) return;
  int needed = 0;
  if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
    // The text may run into the bevel's margin but not over its frame.
    const int frame = push->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, push);
    needed = TextWidth(push->fontMetrics(), text) + 2 * frame + 2;
    // For 60 px of text, a 2 px frame and a 16 px icon the need is 60 + 4 + 2 + 16 + 4 = 86.
    if (!push->icon().isNull()) needed += push->iconSize().width() + 4;
  } else if (const auto* tool = qobject_cast<const QToolButton*>(&button)) {
    if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly) return;
    needed = tool->sizeHint().width();
    // With the text under the icon, the icon takes no width beside it, so the text plus 2 px
    // replaces the size hint.
    if (tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
      needed = TextWidth(tool->fontMetrics(), text) + 2;
  } else {
    needed = button.sizeHint().width();  // check boxes and radio buttons: indicator and text
  }
  if (needed > button.width() + kSlack)
    found << QStringLiteral("button %1 \"%2\": %3 px wide, needs %4").arg(Name(button), text).arg(button.width()).arg(needed);
}

void CheckLineEdit(const QLineEdit& edit, QStringList& found) {
  // Other echo modes do not show the text itself, so its width would mean nothing.
  if (edit.text().isEmpty() || edit.echoMode() != QLineEdit::Normal) return;
  // The box's frame, its text margins and the two pixels Qt keeps either side.
  const QMargins margins = edit.textMargins();
  const int frame = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit) : 0;
  // A 100 px box with a 2 px frame and no text margins leaves 100 - 4 - 4 = 92 px.
  const int room = edit.width() - 2 * frame - margins.left() - margins.right() - 4;
  const int needed = edit.fontMetrics().horizontalAdvance(edit.text());
  if (needed > room + kSlack)
    found << QStringLiteral("edit %1 \"%2\": %3 px of text room, needs %4").arg(Name(edit), edit.text()).arg(room).arg(needed);
}

void CheckComboBox(const QComboBox& combo, QStringList& found) {
  const QString text = combo.currentText();
  if (text.isEmpty() || combo.isEditable()) return;
  QStyleOptionComboBox option;
  option.initFrom(&combo);
  option.currentText = text;
  const QSize content(combo.fontMetrics().horizontalAdvance(text), combo.fontMetrics().height());
  // The style adds its own frame and arrow to the text's size, so the need follows the style in
  // use.
  const int needed = combo.style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, &combo).width();
  if (needed > combo.width() + kSlack)
    found << QStringLiteral("drop-down %1 \"%2\": %3 px wide, needs %4").arg(Name(combo), text).arg(combo.width()).arg(needed);
}

void CheckTabBar(const QTabBar& tabs, QStringList& found) {
  const int space = tabs.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &tabs);
  for (int i = 0; i < tabs.count(); ++i) {
    if (!tabs.isTabVisible(i)) continue;
    const QString text = Plain(tabs.tabText(i));
    int needed = tabs.fontMetrics().horizontalAdvance(text) + space;
    if (!tabs.tabIcon(i).isNull()) needed += tabs.iconSize().width() + 4;
    // Text of 50 px, 24 px of tab space and a 16 px close mark need 50 + 24 + 16 + 4 = 94.
    if (tabs.tabsClosable()) needed += tabs.style()->pixelMetric(QStyle::PM_TabCloseIndicatorWidth, nullptr, &tabs) + 4;
    const int width = tabs.tabRect(i).width();
    if (needed > width + kSlack)
      found << QStringLiteral("tab %1 \"%2\": %3 px wide, needs %4").arg(Name(tabs), text).arg(width).arg(needed);
  }
}

void CheckItemView(const QAbstractItemView& view, bool inDialog, QStringList& found) {
  const auto* table = qobject_cast<const QTableView*>(&view);
  // Lists and trees are passed over, and so are a table's own headers, which are item views too.
  if (table == nullptr || view.model() == nullptr) return;
  const QHeaderView* header = table->horizontalHeader();
  const QAbstractItemModel& model = *view.model();
  const int headMargin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  const int cellMargin = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
  int total = 0;
  for (int c = 0; c < model.columnCount(); ++c) {
    if (table->isColumnHidden(c)) continue;
    const int width = table->columnWidth(c);
    total += width;
    if (header->isVisible()) {
      const QString heading = model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
      int needed = TextWidth(header->fontMetrics(), heading) + 2 * headMargin;
      if (header->isSortIndicatorShown() && header->sortIndicatorSection() == c)
        needed += header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + headMargin;
      if (!heading.isEmpty() && needed > width + kSlack)
        found << QStringLiteral("heading %1 \"%2\": %3 px wide, needs %4").arg(Name(view), heading).arg(width).arg(needed);
    }
    // The rows on screen.
    const int first = std::max(table->rowAt(0), 0);
    // rowAt gives -1 when no row lies there, hence the 0 above. The scan covers at most 61 rows;
    // with no rows in the model, last is -1 and the loop does not run.
    const int last = std::min(model.rowCount() - 1, first + 60);
    for (int r = first; r <= last; ++r) {
      if (table->isRowHidden(r)) continue;
      const QModelIndex index = model.index(r, c);
      const QString text = index.data(Qt::DisplayRole).toString();
      if (text.isEmpty()) continue;
      const QVariant fontData = index.data(Qt::FontRole);
      // A cell with a font of its own, a bold one for example, is measured in that font; the
      // others use the view's.
      const QFontMetrics metrics(fontData.isValid() ? fontData.value<QFont>() : view.font());
      // With a focus margin of 2 the cell margin is 2 * (2 + 1) = 6, so 80 px of text in a table
      // with a grid needs 87.
      int needed = TextWidth(metrics, text) + cellMargin + (table->showGrid() ? 1 : 0);
      if (index.data(Qt::CheckStateRole).isValid())
        needed += view.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &view) + cellMargin;
      if (needed > width) {
        found << QStringLiteral("cell %1 row %2 \"%3\": %4 px wide, needs %5").arg(Name(view)).arg(r).arg(text).arg(width).arg(needed);
        break;  // one finding a column
      }
    }
  }
  // A dialog's table shows all its columns; a pane may scroll across many.
  if (inDialog && total > view.viewport()->width() + kSlack)
    found << QStringLiteral("table %1: columns %2 px wide in %3 px").arg(Name(view)).arg(total).arg(view.viewport()->width());
}

void CheckGroupBox(const QGroupBox& group, QStringList& found) {
  if (group.title().isEmpty()) return;
  // A title 100 px wide needs 116, so a box of 115 still passes and one of 114 is reported.
  const int needed = group.fontMetrics().horizontalAdvance(Plain(group.title())) + 16;
  if (needed > group.width() + kSlack)
    found << QStringLiteral("group %1 \"%2\": %3 px wide, needs %4").arg(Name(group), group.title()).arg(group.width()).arg(needed);
}

// The first matching class decides; a widget of another kind yields no finding.
void Check(const QWidget& widget, bool inDialog, QStringList& found) {
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) CheckLabel(*label, found);
  else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) CheckButton(*button, found);
  else if (const auto* edit = qobject_cast<const QLineEdit*>(&widget)) CheckLineEdit(*edit, found);
  else if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) CheckComboBox(*combo, found);
  else if (const auto* tabs = qobject_cast<const QTabBar*>(&widget)) CheckTabBar(*tabs, found);
  else if (const auto* view = qobject_cast<const QAbstractItemView*>(&widget)) CheckItemView(*view, inDialog, found);
  else if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) CheckGroupBox(*group, found);
}

}  // namespace

QStringList ClippedTexts(const QWidget& root) {
  QStringList found;
  const QWidget* window = root.window();
  // Taken from the window, not from root, so a pane inside a dialog is held to the dialog rule for
  // tables.
  const bool inDialog = qobject_cast<const QDialog*>(window) != nullptr;
  // findChildren leaves out root itself, so it is checked here.
  if (root.isVisible()) Check(root, inDialog, found);
  for (const QWidget* child : root.findChildren<QWidget*>()) {
    // Only what shows: a child of a hidden page or of another window is left out.
    if (!child->isVisibleTo(&root) || child->window() != window) continue;
    if (qobject_cast<const QLineEdit*>(child) != nullptr && qobject_cast<const QComboBox*>(child->parentWidget()) != nullptr)
      continue;  // the edit inside an editable drop-down
    Check(*child, inDialog, found);
  }
  return found;
}

}  // namespace ui
