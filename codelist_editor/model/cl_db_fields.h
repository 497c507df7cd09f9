#pragma once
// What the database storage's two halves share about Dessil records.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kelmo::db_fields {

// A find or read that found nothing (more): no failure.
bool IsNotFound(int16_t result);

// A text into a record field. A text that does not fit is refused with CCLDBException naming
// `function` rather than cut: a cut name or code could meet another one, and a cut value list
// would lose the user's items without a word.
void PutText(char* field, size_t width, const std::string& text, const char* function);

}  // namespace kelmo::db_fields
