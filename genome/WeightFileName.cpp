// The name under which a strategy's deep network keeps its weights.

#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "core/UtilitiesPaths.h"
#include "genome/QWGenome.h"
#include "platform/DateTime.h"
#include "platform/Paths.h"
#include "platform/WideString.h"

namespace {

constexpr int kNameAttempts = 99;

}  // namespace

std::int32_t QWGenome::MakeWeightFileName(std::int32_t overwrite) {
  PRNeuralNet& net = NeuralNet;
  net.networkNumber = MemberNumber;
  const std::wstring& setting = CodeSettings.DNNWeightsFile;
  // The title only: the setting's folder part goes to the folder choice.
  const std::wstring title = GetFileTitleFromPath(setting);
  net.weightFileName =
      title.empty()
          ? platform::FormatW(L"Weights%s_%d.%s", platform::DateTime::Now().Format(L"%Y%m%d%H%M").c_str(),
                              MemberNumber, L"nnwgts")
          : platform::FormatW(L"%s_%d.%s", title.c_str(), MemberNumber, L"nnwgts");
  // Without a folder of its own the network's weights go to the open project's folder.
  net.SetWeightsFolder(GetFolderFromPath(setting), OpenProjectTitle());
  std::wstring candidate = net.weightFileName;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    if (overwrite != 0 || !platform::FileExists(platform::JoinPath(net.weightFolder, candidate))) {
      if (net.weightsUnsaved != 0) net.weightFileName = candidate;
      return 1;
    }
    net.weightFileName = candidate;
    candidate = net.NextWeightFileName();
  }
  PostOutputMessage(platform::FormatW(L"Too many weight files with names like %s in folder %s. Try using different "
                                      L"weight file name or save to a new folder.",
                                      net.weightFileName.c_str(), net.weightFolder.c_str()),
                    1);
  return 0;
}
