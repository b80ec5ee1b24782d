// Save to PNR File: the selected strategy for the trade-analysis product.
#include <exception>
#include <filesystem>
#include <vector>

#include "core/OutputMessages.h"
#include "files/CVarkelDoc.h"
#include "files/PnrDocument.h"
#include "genome/GPGenome.h"
#include "platform/Archive.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Paths.h"
#include "platform/UserPrompts.h"

namespace {

constexpr wchar_t kPnrCaption[] = L"Save to PNR File";

bool IsNonEmptyFile(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return !error && size > 0;
}

}  // namespace

void CVarkelDoc::SaveTradesToPNR() {
  platform::FileDialogRequest dialog;
  dialog.open = false;
  dialog.title = L"Save Strategy Trades to PNR File";
  dialog.fileName = L".pnr";
  dialog.defaultExtension = L"pnr";
  dialog.filter = L"Pondrel (PNR) (*.pnr)|*.pnr|All Files (*.*)|*.*||";
  const std::vector<std::wstring> chosen = platform::ShowFileDialog(dialog);
  if (chosen.empty() || chosen.front().empty()) return;
  // Without a strategy nothing is written, and an existing file stays as it is.
  const GPGenome* selected = SelectedStrategy();
  if (selected == nullptr) return;
  const std::filesystem::path path = platform::ToNativePath(chosen.front());
  if (IsNonEmptyFile(path) &&
      platform::ShowMessageBox(kPnrCaption, L"Are you sure you want to replace contents of " + chosen.front() + L"?",
                               platform::kMbYesNo, platform::kMbIconQuestion) != platform::kIdYes)
    return;

  const GPGenome strategy(*selected);
  CPNR3Doc pnr;
  FillPNRDocument(strategy, settings, pnr);
  try {
    // Composing the file asks for the trades text file; the .pnr file is
    // replaced only once all of it is written.
    platform::Archive out = platform::Archive::StoreToMemory(chosen.front());
    pnr.Serialize(out);
    const std::vector<std::uint8_t> bytes = out.TakeBytes();
    platform::AtomicFileWriter writer(path);
    writer.Write(bytes.data(), bytes.size());
    writer.Commit();
  } catch (const std::exception&) {
    PostOutputMessage(
        L"Saving failed. Possible solutions: (1) change file permissions, (2) close file if currently open.", 1);
    return;
  }
  platform::ShowMessageBox(kPnrCaption, L"PNR file written successfully.", platform::kMbOk,
                           platform::kMbIconInformation);
}
