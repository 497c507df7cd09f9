#include "hosting/save_prompt.h"

#include "hosting/active_bracket.h"

bool SaveModifiedHook(const std::function<bool()>& ask) {
    const ActiveBracket active;  // "Active" 1 again also when the question throws
    const bool answer = ask();
    SetBeClosedFlag(IsBeClosedFlagSet() && answer ? 1 : 0);
    return answer;
}
