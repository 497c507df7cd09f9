#pragma once
// The classes of an instrument's reply line by its first characters (case counts), as the
// line exchanges of the serial drivers judge them.
#include <string_view>

namespace travan {

enum class ReplyClass {
    Answer,
    MemoryFull,    // "@E174"
    GeneralError,  // "@E100", "@E127"
    LowBattery,    // "@E112"
    Warning,       // "@W1..."
    OtherError,    // "@E1..." but none above
};
ReplyClass ClassifyReply(std::string_view reply);

// True for a reply that reports an error ("@E1..." or "@W1..."), also where an exchange accepts
// it: callers that act on success (follow-ups, renames, erase series) treat it as a failure.
bool IsErrorReply(std::string_view reply);

}  // namespace travan
