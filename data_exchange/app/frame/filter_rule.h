#pragma once
// The PC pane's filter from a filter text as the filter box shows it: "*" for a text that
// holds "*.*", else at most three characters after its first "." ("Coordinate files (*.crd)"
// gives "crd"), else the text itself (a text whose only "." ends it, or that has none).
#include <string>
#include <string_view>

namespace travan {

std::string FilterOfText(std::string_view text);

}  // namespace travan
