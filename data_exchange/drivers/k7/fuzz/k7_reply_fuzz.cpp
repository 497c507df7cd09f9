// Any bytes as a reply: the classifier, the completeness test and the end-mark cut never
// crash and agree with the reply's beginning and end. The first byte picks the end mark.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "data_exchange/drivers/k7/k7_line.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool Begins(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view end_mark = data[0] & 1 ? "\r" : "\r\n";
    const std::string_view reply(reinterpret_cast<const char*>(data + 1), size - 1);

    using travan::ReplyClass;
    const ReplyClass kind = travan::ClassifyReply(reply);
    Check((kind == ReplyClass::Warning) == Begins(reply, "@W1"));
    Check((kind == ReplyClass::MemoryFull) == Begins(reply, "@E174"));
    Check((kind == ReplyClass::LowBattery) == Begins(reply, "@E112"));
    Check((kind == ReplyClass::GeneralError) == (Begins(reply, "@E100") || Begins(reply, "@E127")));
    Check((kind == ReplyClass::Answer) == (!Begins(reply, "@W1") && !Begins(reply, "@E1")));

    const bool complete = travan::IsCompleteReply(reply);
    Check(complete == (reply.size() >= 3 && reply.substr(reply.size() - 2) == "\r\n"));
    const std::string cut = travan::CutEndMark(reply, end_mark);
    Check(cut.size() == (reply.size() > end_mark.size() ? reply.size() - end_mark.size() : 0));
    Check(Begins(reply, cut));
    return 0;
}
