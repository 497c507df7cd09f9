#pragma once
// The VK70 driver's texts and boxes, and the checks of names that cross to the instrument or
// become PC file names.
#include <string>

namespace travan::k7 {

// The string-table text of `id`.
std::string Text(unsigned id);
// A box bracketed by "Active" (0 while it is up); its answer.
int Box(const std::string& text, const std::string& caption, unsigned type);
// The error box of a drop that does not fit its destination: the first text, the name and
// "!", a line break and the second text.
void ShowDestinationError(unsigned first_id, unsigned second_id, const std::string& name);
// A name the instrument may be given in "CODE/SET" and "JOB/SET": 1 to 16 printable
// characters, without "/" or ",".
bool IsSendableName(const std::string& name);
// A name from the instrument made fit to propose as a PC file name: characters that a file
// name may not hold become "_", and a name of dots only becomes "_".
std::string ProposedFileName(const std::string& name);

}  // namespace travan::k7
