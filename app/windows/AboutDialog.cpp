/*
 * Lays out a fixed grid of labels from one set of texts, built once in the constructor from the
 * processor count and the physical memory size. Nothing is refreshed afterwards, so the figures
 * are those at the time the box was created. The only interactive parts are the link, when it has
 * a target, and the OK button.
 */
#include "app/windows/AboutDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "app/shell/ProgramInfo.h"
#include "app/windows/DialogFonts.h"
#include "core/SharedGlobals.h"
#include "platform/MemoryStatus.h"
#include "platform/Thread.h"

namespace {

// Names the label after its number, so 1360 becomes "static_1360", and hands it to the parent,
// which deletes it.
QLabel* Static(QWidget* parent, int id, const std::wstring& text, const QFont& font) {
  auto* label = new QLabel(QString::fromStdWString(text), parent);
  label->setObjectName(QStringLiteral("static_%1").arg(id));
  label->setFont(font);
  return label;
}

}  // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dialog_100"));
  PrepareDialog(this);
  const platform::MemoryStatus memory = platform::QueryMemoryStatus();
  // The texts need the machine's figures first, so the memory query comes before this call; the
  // window title and the labels below all draw on the result.
  const AboutTexts t = MakeAboutTexts(platform::Thread::HardwareConcurrency(), memory.totalPhysicalBytes);
  setWindowTitle(QString::fromStdWString(t.title));

  // The box's texts use the content font, the links and figures included.
  QFont font(QString::fromStdWString(ContentFontFace));
  font.setPixelSize(ContentFontSize);
  font.setWeight(QFont::Medium);
  font.setStyleHint(QFont::SansSerif);

  auto* grid = new QGridLayout(this);
  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("static_icon"));
  // An application without a window icon gets the style's stock computer icon, so the corner is
  // not left blank.
  icon->setPixmap(QApplication::windowIcon().isNull()
                      ? style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32)
                      : QApplication::windowIcon().pixmap(32, 32));
  // The icon covers rows 0 to 2 of column 0. Texts start in column 1 and span two columns, except
  // the processor and memory rows, which put the label in column 1 and the figure in column 2.
  grid->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
  grid->addWidget(Static(this, 1360, t.product, font), 0, 1, 1, 2);
  grid->addWidget(Static(this, 1209, t.version, font), 1, 1, 1, 2);
  grid->addWidget(Static(this, 1364, t.makerLine, font), 2, 1, 1, 2);
  grid->addWidget(Static(this, 1363, t.company, font), 3, 1, 1, 2);
  grid->addWidget(Static(this, 1361, t.coresLabel, font), 4, 1);
  grid->addWidget(Static(this, 1085, t.cores, font), 4, 2);
  grid->addWidget(Static(this, 1362, t.memoryLabel, font), 5, 1);
  grid->addWidget(Static(this, 1106, t.memory, font), 5, 2);
  grid->addWidget(Static(this, 1086, t.system, font), 6, 1, 1, 2);
  grid->addWidget(Static(this, 1365, t.helpHint, font), 7, 1, 1, 2);

  QLabel* link = Static(this, 1003, t.linkText, font);
  link->setToolTip(QString::fromStdWString(t.linkTooltip));
  // Only a link text with a target becomes an anchor; otherwise the label keeps the plain text it
  // was created with. Opening external links lets Qt pass a click to the desktop's browser without
  // a handler here.
  if (!t.linkTarget.empty()) {
    link->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                      .arg(QString::fromStdWString(t.linkTarget), QString::fromStdWString(t.linkText).toHtmlEscaped()));
    link->setOpenExternalLinks(true);
  }
  grid->addWidget(link, 8, 1, 1, 2);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("button_1"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  grid->addWidget(buttons, 9, 0, 1, 3);
}
