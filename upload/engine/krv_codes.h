#pragma once
// The instrument's return codes that the remote-call engine acts on rather than reports.
namespace ulmar {

inline constexpr short kTimedOut = 6;
inline constexpr short kLowPower = 16;            // the battery is too weak for the call
inline constexpr short kProgramSlotsFull = 2049;  // every program slot is taken
inline constexpr short kNotLoaded = 2051;         // no such program
inline constexpr short kObjectExists = 2052;      // an object of that name is loaded
inline constexpr short kMemoryError = 2055;       // no free block holds the object
inline constexpr short kNoInterpreter = 2056;     // the program the object needs is not loaded
inline constexpr short kUnknownCharSet = 2307;
inline constexpr short kLanguagesFull = 2563;
inline constexpr short kTextPresent = 2564;     // the text is on the instrument already
inline constexpr short kTextModuleGone = 2567;  // no such text module
inline constexpr short kUnknownProcedure = 3081;

}  // namespace ulmar
