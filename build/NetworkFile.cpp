/*
 * Accepts a stored network only after four steps in order: the extension test, the load, the input
 * count and the weights. The first step that fails ends the check.
 */
#include "build/NetworkFile.h"

#include <cwctype>

#include "core/OutputMessages.h"
#include "network/PRNeuralNet.h"

namespace {

bool HasNetworkExtension(const std::wstring& path) {
  static constexpr std::wstring_view kExtension = L".gpdnn";
  // The "<=" also refuses a path that is nothing but the extension: ".gpdnn" has 6 characters, so
  // the shortest path accepted has 7, as in "a.gpdnn".
  if (path.size() <= kExtension.size()) return false;
  const std::wstring_view tail = std::wstring_view(path).substr(path.size() - kExtension.size());
  for (std::size_t i = 0; i < kExtension.size(); ++i) {
    if (std::towlower(static_cast<std::wint_t>(tail[i])) != static_cast<std::wint_t>(kExtension[i])) return false;
  }
  return true;
}

}  // namespace

bool CheckDNNFile(PRNeuralNet& network, const std::wstring& path) {
  if (!HasNetworkExtension(path) || !network.LoadFromFile(path)) {
    PostOutputMessage(L"Deep neural network file couldn't be opened at location: " + path, 1);
    return false;
  }
  if (network.GetNumInputs() < 1) {
    PostOutputMessage(L"Deep neural network has no inputs (" + path + L")", 1);
    return false;
  }
  // This failure returns without posting a message here.
  if (!network.ReadWeights()) return false;
  PostOutputMessage(L"Deep neural network read successfully: " + path, kProgressText);
  return true;
}
