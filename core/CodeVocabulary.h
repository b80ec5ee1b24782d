/*
 * Holds text constants and no logic: each name is a compile-time view of a string literal, so it
 * owns no storage and stays valid for the whole run. kTable repeats the constants in declaration
 * order, so a text can be reached by name or by position: BTAdjust is entry 0, OfData entry 28 and
 * InferenceLibraryFolder entry 38. A new name needs its constant, its table entry and a larger
 * array size; one entry too many does not compile, while one too few leaves an empty view at the
 * end.
 */
#pragma once
// The fixed names that the code writer puts into generated strategy code, so that
// every platform's code uses the same variable, library and function names.

#include <array>
#include <string_view>

namespace CodeVocabulary {

// Table positions follow this order, so a name inserted in the middle shifts the index of each one
// after it.
inline constexpr std::wstring_view BTAdjust = L"BTAdjust";
inline constexpr std::wstring_view Var = L"Var";
inline constexpr std::wstring_view Cond = L"Cond";
inline constexpr std::wstring_view EntCondL = L"EntCondL";
inline constexpr std::wstring_view EntCondS = L"EntCondS";
inline constexpr std::wstring_view ExCondL = L"ExCondL";
inline constexpr std::wstring_view ExCondS = L"ExCondS";
inline constexpr std::wstring_view StopPtsL = L"StopPtsL";
inline constexpr std::wstring_view StopPtsS = L"StopPtsS";
inline constexpr std::wstring_view TargPtsL = L"TargPtsL";
inline constexpr std::wstring_view TargPtsS = L"TargPtsS";
inline constexpr std::wstring_view StopPriceL = L"StopPriceL";
inline constexpr std::wstring_view StopPriceS = L"StopPriceS";
inline constexpr std::wstring_view TargPriceL = L"TargPriceL";
inline constexpr std::wstring_view TargPriceS = L"TargPriceS";
inline constexpr std::wstring_view AveTR = L"AveTR";
inline constexpr std::wstring_view Wgt = L"Wgt";
// This text is also the start of NNInputs, so a plain text search for it finds both.
inline constexpr std::wstring_view NNInput = L"NNInput";
inline constexpr std::wstring_view NNInputs = L"NNInputs";
inline constexpr std::wstring_view NNWeights = L"NNWeights";
inline constexpr std::wstring_view NNOutput = L"NNOutput";
inline constexpr std::wstring_view NNCompute = L"NNCompute";
inline constexpr std::wstring_view MMStopOffset = L"MMStopOffset";
inline constexpr std::wstring_view InBandEnL = L"InBandEnL";
inline constexpr std::wstring_view InBandEnS = L"InBandEnS";
inline constexpr std::wstring_view InBandExL = L"InBandExL";
inline constexpr std::wstring_view InBandExS = L"InBandExS";
inline constexpr std::wstring_view PriceBandSz = L"PriceBandSz";
// Not a single identifier: it has an inner space but none at the end, so the data number must
// follow it directly.
inline constexpr std::wstring_view OfData = L"of Data";  // EasyLanguage: "Close of Data3"
inline constexpr std::wstring_view SecondaryDefined = L"SecondaryDefined";
inline constexpr std::wstring_view Exp = L"Exp";
// A bare file name, as is the next one; InferenceLibraryFolder ends in a backslash, so either can
// be appended to it without a separator.
inline constexpr std::wstring_view InferenceLibraryTS = L"Ombrel.dll";    // TradeStation code
inline constexpr std::wstring_view InferenceLibraryMC = L"Corvanel.dll";  // MultiCharts and NinjaScript code
inline constexpr std::wstring_view InitOK = L"InitOK";
inline constexpr std::wstring_view DNNInit = L"DNNInit";
inline constexpr std::wstring_view DNNInference = L"DNNInference";
inline constexpr std::wstring_view DNNInferenceNT = L"DNNInferenceNT";
inline constexpr std::wstring_view DNNPrice = L"DNNPrice";
// The trading platforms run on Windows: this is a path there, not on this machine.
inline constexpr std::wstring_view InferenceLibraryFolder = L"C:\\Program Files\\Quenlor Software\\bin\\";

// All 39 names in table order.
inline constexpr std::array<std::wstring_view, 39> kTable = {
    BTAdjust,   Var,          Cond,        EntCondL,     EntCondS,     ExCondL,       ExCondS,
    StopPtsL,   StopPtsS,     TargPtsL,    TargPtsS,     StopPriceL,   StopPriceS,    TargPriceL,
    TargPriceS, AveTR,        Wgt,         NNInput,      NNInputs,     NNWeights,     NNOutput,
    NNCompute,  MMStopOffset, InBandEnL,   InBandEnS,    InBandExL,    InBandExS,     PriceBandSz,
    OfData,     SecondaryDefined, Exp,     InferenceLibraryTS, InferenceLibraryMC, InitOK, DNNInit,
    DNNInference, DNNInferenceNT, DNNPrice, InferenceLibraryFolder};

}  // namespace CodeVocabulary
