#pragma once
// Shared fixtures of the inference library tests: weight files written byte by
// byte, and a fake EasyLanguage study that serves an inputs array and a close.

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "inference/EasyLanguageKit.h"
#include "inference/OmbrelExports.h"

namespace inftest {

namespace fs = std::filesystem;

// A private folder per fixture, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("varkel-inference-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ScratchFolder() { fs::remove_all(path_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// A weight file: the count, the values, then any further bytes.
inline std::string WriteWeightFile(const std::string& path, std::int32_t count, const std::vector<float>& values,
                                   const std::string& trailing = {}) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(&count), sizeof count);
  if (!values.empty())
    out.write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(values.size() * 4));
  out << trailing;
  return path;
}

// A correct weight file of the given values (their own count).
inline std::string WriteWeightFile(const std::string& path, const std::vector<float>& values) {
  return WriteWeightFile(path, static_cast<std::int32_t>(values.size()), values);
}

// 0, 1, 2, ... n - 1.
inline std::vector<float> Ramp(int n) {
  std::vector<float> v(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) v[static_cast<std::size_t>(k)] = static_cast<float>(k);
  return v;
}

// Flat positions in a network with I = L = H = 1 (14 values).
inline constexpr int kCandidateInputWeight = 6;  // W of gate 3
inline constexpr int kOutputWeight = 12;
inline constexpr int kOutputBias = 13;

// The study's inputs array and close for the current bar. Counts the references
// it hands out; every one must come back.
class FakeStudy : public IEasyLanguageObject {
 public:
  class Variable : public IEasyLanguageVariable {
   public:
    explicit Variable(FakeStudy& study) : study_(study) {}
    std::int32_t dimensions = 1;
    std::int32_t size = 0;
    std::vector<KitVariant> values;
    KitStatus valueStatus = kKitOk;  // what get_Value answers

    std::uint32_t Release() override { return static_cast<std::uint32_t>(--study_.references); }
    KitStatus get_Dimensions(std::int32_t* count) override {
      *count = dimensions;
      return kKitOk;
    }
    KitStatus get_DimensionSize(std::int32_t dimension, std::int32_t* n) override {
      *n = dimension == 0 ? size : 0;
      return kKitOk;
    }
    KitStatus put_SelectedIndex(std::int32_t dimension, std::int32_t element) override {
      if (dimension != 0 || element < 0 || element >= size) return static_cast<KitStatus>(0x8002000Bu);
      selected_ = element;
      return kKitOk;
    }
    KitStatus get_Value(std::int32_t barsBack, KitVariant* value) override {
      if (barsBack != 0) return -1;
      if (KitFailed(valueStatus)) return valueStatus;
      *value = static_cast<std::size_t>(selected_) < values.size() ? values[static_cast<std::size_t>(selected_)]
                                                                   : KitVariant{};
      return kKitOk;
    }

   private:
    FakeStudy& study_;
    std::int32_t selected_ = 0;
  };

  class Price : public IEasyLanguagePrice {
   public:
    explicit Price(FakeStudy& study) : study_(study) {}
    std::uint32_t Release() override { return static_cast<std::uint32_t>(--study_.references); }
    KitStatus get_AsDouble(std::int32_t barsBack, double* value) override {
      if (barsBack != 0) return -1;
      *value = study_.close;
      return study_.closeStatus;
    }

   private:
    FakeStudy& study_;
  };

  // An array declared with upper bound `inputs`, as generated code declares NNInputs.
  explicit FakeStudy(int inputs) : array(*this) {
    array.size = inputs + 1;
    array.values.assign(static_cast<std::size_t>(inputs + 1), KitVariant::OfDouble(0.0));
  }

  KitStatus get_Variables(const KitVariant& key, IEasyLanguageVariable** variable) override {
    *variable = nullptr;
    if (key.type != KitVariant::Type::Text || key.text != arrayName) return static_cast<KitStatus>(0x80020006u);
    ++references;
    *variable = &array;
    return kKitOk;
  }
  KitStatus get_CloseMD(KitDataStream stream, IEasyLanguagePrice** out) override {
    *out = nullptr;
    if (stream != KitDataStream::data1) return -1;
    ++references;
    *out = &price_;
    return kKitOk;
  }

  // The current bar's values.
  void SetBar(const std::vector<double>& inputs, double barClose) {
    for (std::size_t j = 0; j < inputs.size() && j < array.values.size(); ++j)
      array.values[j] = KitVariant::OfDouble(inputs[j]);
    close = barClose;
  }

  std::wstring arrayName = L"NNInputs";
  Variable array;
  double close = 0.0;
  KitStatus closeStatus = kKitOk;
  int references = 0;  // handed out and not yet released

 private:
  Price price_{*this};
};

}  // namespace inftest
