#pragma once
// Result codes of file-kind detection and of the code-list and exchange-format conversions,
// and the flags that ask a conversion for its content.
namespace conversion {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kCloseFailed = 2;     // closing or deleting a file or database failed
constexpr int kFlagMissing = 3;     // the required flag bit was not given
constexpr int kAnalyserFormat = 4;  // the exchange-file analyser reported a format error
constexpr int kBadUnits = 5;        // length unit neither metres nor feet
constexpr int kWarning = 6;         // done, but a value was cut or left out
constexpr int kNullPath = 7;

constexpr int kWantPoints = 1;
constexpr int kWantCodelist = 2;

}  // namespace conversion
