/*
 * Accepts a weight-file path by its extension, compared without regard to case, and then by its
 * length, posting a message on refusal.
 */
#include "network/WeightFilePath.h"

#include <climits>
#include <string>

#include "core/OutputMessages.h"
#include "platform/Paths.h"
#include "platform/WideString.h"

bool PathFitsSystemLimits(std::wstring_view path) {
  // The limits count bytes, so the path is measured in its native form rather than in wide
  // characters.
  const std::string bytes = platform::ToNativePath(path).string();
  // PATH_MAX includes the terminating null, hence >= here but > for NAME_MAX below.
  if (bytes.size() >= PATH_MAX) return false;
  std::size_t start = 0;
  while (start <= bytes.size()) {
    const std::size_t end = bytes.find('/', start);
    const std::size_t length = (end == std::string::npos ? bytes.size() : end) - start;
    if (length > NAME_MAX) return false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

bool CheckWeightFilePath(std::wstring_view path) {
  const std::wstring text(path);
  if (platform::CompareNoCaseW(platform::PathExtension(path), L".nnwgts") != 0) {
    PostOutputMessage(platform::FormatW(L"Not a neural network weight file (.nnwgts): %s", text.c_str()), 1);
    return false;
  }
  if (!PathFitsSystemLimits(path)) {
    PostOutputMessage(platform::FormatW(L"Neural network weight file path is too long: %s", text.c_str()), 1);
    return false;
  }
  return true;
}
