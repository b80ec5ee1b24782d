/*
 * Shows the welcome screen: example projects, tips and the choice to hide the screen at startup.
 * The constructor builds everything and puts a first tip into text_, the one pane that both the
 * tips and the explanations of opened examples replace. The window neither opens projects nor
 * closes itself; it passes these requests on through openExample, flagChanged and the
 * closeRequested signal.
 */
#include "app/windows/settings/WelcomeWnd.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/windows/Pictures.h"
#include "platform/UserPrompts.h"
#include "ui/WideText.h"

using ui::Q;

namespace {

// Where programs are installed: the folder above the program's own folder.
std::wstring ProgramFilesFolder() {
  // A program in /opt/Apps/Tool gives /opt/Apps. If there is no folder above, the result is empty
  // and a click on an example does nothing.
  QDir dir(QCoreApplication::applicationDirPath());
  return dir.cdUp() ? dir.absolutePath().toStdWString() : std::wstring();
}

}  // namespace

WelcomeWnd::WelcomeWnd(int dontShowFlag,
                       std::function<bool(const std::wstring& path, const std::wstring& fileName)> openExample,
                       std::function<void(int flag)> flagChanged, QWidget* parent)
    : QWidget(parent, Qt::Tool) {
  setObjectName(QStringLiteral("dialog_359"));
  setWindowTitle(Q(WelcomeModel::kCaption));
  setAutoFillBackground(true);
  // Changes a copy of the palette, so the white background applies to this window and not to the
  // whole application.
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("edit_1166"));
  text_->setReadOnly(true);
  dontShow_ = new QCheckBox(QStringLiteral("Don't display this screen at startup."), this);
  dontShow_->setObjectName(QStringLiteral("check_dontshow"));
  dontShow_->setChecked(dontShowFlag != 0);
  // clicked, unlike toggled, is not emitted by setChecked, so only the user's own clicks are
  // reported.
  connect(dontShow_, &QCheckBox::clicked, this, [flagChanged](bool on) {
    if (flagChanged) flagChanged(on ? 1 : 0);
  });

  // The banner across the top and the strip down the left frame the window's contents.
  auto* outer = new QGridLayout(this);
  auto* banner = new QLabel(this);
  banner->setObjectName(QStringLiteral("picture_1327"));
  banner->setPixmap(OwnPicture(QStringLiteral("welcome-banner"), 640, 64, *this));
  banner->setScaledContents(true);
  // The height is taken in logical pixels, so a pixmap of 128 device pixels at a ratio of 2 gives
  // 64. Ignoring the width hint below lets the banner stretch or shrink with the window.
  banner->setMinimumHeight(banner->pixmap().deviceIndependentSize().toSize().height());
  banner->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  outer->addWidget(banner, 0, 0, 1, 2);
  auto* strip = new QLabel(this);
  strip->setObjectName(QStringLiteral("picture_1326"));
  strip->setPixmap(OwnPicture(QStringLiteral("welcome-strip"), 24, 320, *this));
  strip->setAlignment(Qt::AlignTop);
  outer->addWidget(strip, 1, 0);
  auto* layout = new QGridLayout;
  outer->addLayout(layout, 1, 1);
  outer->setColumnStretch(1, 1);
  layout->addWidget(new QLabel(QStringLiteral("Example Projects"), this), 0, 0);
  // Row 0 holds the heading, so the examples start at row 1, and their object names count from
  // example_1.
  int row = 1;
  for (const WelcomeExample& example : WelcomeModel::Examples()) {
    auto* button = new QPushButton(Q(example.button), this);
    button->setFlat(true);
    button->setObjectName(QStringLiteral("example_%1").arg(row));
    // The pointer is used at click time, long after this loop, so the examples must live at least
    // as long as the window.
    const WelcomeExample* which = &example;
    connect(button, &QPushButton::clicked, this, [this, which, openExample] {
      const std::wstring folder = ProgramFilesFolder();
      if (folder.empty() || !openExample) return;
      // The explanation replaces the text only when the example was really opened; otherwise the
      // current text stays.
      if (openExample(WelcomeModel::ExamplePath(folder, which->fileName), which->fileName))
        text_->setPlainText(Q(which->explanation));
    });
    layout->addWidget(button, row++, 0);
  }
  auto* quick = new QPushButton(QStringLiteral("Quick Start Steps"), this);
  quick->setFlat(true);
  quick->setObjectName(QStringLiteral("button_quickstart"));
  connect(quick, &QPushButton::clicked, this, [] { platform::OpenHelpTopic(L"Intro_Starting.htm"); });
  layout->addWidget(quick, row++, 0);
  auto* next = new QPushButton(QStringLiteral("View Next Tip"), this);
  next->setFlat(true);
  next->setObjectName(QStringLiteral("button_nexttip"));
  connect(next, &QPushButton::clicked, this, &WelcomeWnd::ShowNextTip);
  layout->addWidget(next, row++, 0);
  // `row` now counts the rows used on the left, and the text spans them all. With three examples
  // it is 6: the text covers rows 0 to 5, the two hints take rows 6 and 7, and the check box and
  // Close row 8.
  layout->addWidget(text_, 0, 1, row, 1);
  layout->addWidget(
      new QLabel(QStringLiteral("To view this screen at any time, select \"Welcome Screen\" from View menu."), this),
      row, 1);
  layout->addWidget(new QLabel(QStringLiteral("Press F1 to display program help."), this), row + 1, 1);
  layout->addWidget(dontShow_, row + 2, 0);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("button_close"));
  connect(close, &QPushButton::clicked, this, [this] { emit closeRequested(1); });
  layout->addWidget(close, row + 2, 1, Qt::AlignRight);
  resize(680, 480);
  // Needs text_, which was created at the top, and makes sure the pane is not blank at first.
  ShowNextTip();
}

QString WelcomeWnd::Text() const { return text_->toPlainText(); }

void WelcomeWnd::ShowNextTip() { text_->setPlainText(Q(WelcomeModel::NextTipText())); }

// A plain QWidget does not react to Escape as a QDialog does, so the key is handled here. It sends
// 2 where the Close button sends 1, which lets the receiver tell them apart.
void WelcomeWnd::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    emit closeRequested(2);
    return;
  }
  QWidget::keyPressEvent(event);
}
