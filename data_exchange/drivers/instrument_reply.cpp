/*
 * Sorts a reply by its leading characters; one that matches no prefix, even an empty one, counts
 * as an answer.
 */
#include "data_exchange/drivers/instrument_reply.h"

namespace travan {
namespace {
bool StartsWith(std::string_view text, std::string_view prefix) {
    // substr stops at the end of the text, so a reply shorter than the prefix compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}
}  // namespace

ReplyClass ClassifyReply(std::string_view reply) {
    if (StartsWith(reply, "@E174")) return ReplyClass::MemoryFull;
    if (StartsWith(reply, "@E100") || StartsWith(reply, "@E127")) return ReplyClass::GeneralError;
    if (StartsWith(reply, "@E112")) return ReplyClass::LowBattery;
    if (StartsWith(reply, "@W1")) return ReplyClass::Warning;
    // Must stay below the longer prefixes, or "@E174" would end here.
    if (StartsWith(reply, "@E1")) return ReplyClass::OtherError;
    return ReplyClass::Answer;
}

bool IsErrorReply(std::string_view reply) {
    return StartsWith(reply, "@E1") || StartsWith(reply, "@W1");
}

}  // namespace travan
