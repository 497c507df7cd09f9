#pragma once
// How the main view serves the instrument on the selected port: the instrument kind that a
// registered name selects, and the rule that enables each command of the view from that kind
// and the view's busy flag.
#include <string_view>

namespace ulmar {

// The kind of a registered instrument name (kKindKRV1000 ... kKindVK70), compared exactly with
// case counting; any other name, the empty one included, is kKindNone.
int InstrumentKindOf(std::string_view name);

// Whether command `id` is enabled for `kind` while the view is `busy` or not. About and the two
// bar toggles are always enabled; an id that is none of the program's commands is not.
bool IsCommandEnabled(int id, int kind, bool busy);

}  // namespace ulmar
