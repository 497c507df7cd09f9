/*
 * Splits a firmware file at its first CR LF and checks the remaining lines in one pass. The output
 * is filled only after the last line has passed, so on an error it keeps its old contents. A file
 * with nothing after the kind line is accepted with an empty image.
 */
#include "upload/engine/k7/edm_file.h"

#include <algorithm>

namespace ulmar::k7 {

EdmFileError SplitEdmFile(std::string_view file, EdmFile* out) {
    // The extra byte lets a kind line of exactly 1024 characters still show its CR.
    const size_t cr = file.substr(0, std::min(file.size(), kMaxKindLine + 1)).find('\r');
    if (cr == std::string_view::npos) return EdmFileError::NoKindLine;
    if (cr + 1 >= file.size() || file[cr + 1] != '\n') return EdmFileError::BadFormat;
    const std::string_view image = file.substr(cr + 2);
    for (size_t at = 0; at < image.size();) {
        const size_t end = image.find('\r', at);
        // The line's CR LF must be there; a quote would end the tunnel's quoting inside it.
        if (end == std::string_view::npos || end + 1 >= image.size() || image[end + 1] != '\n' ||
            end - at > kMaxEdmLine || image.substr(at, end - at).find('"') != std::string::npos)
            return EdmFileError::BadFormat;
        at = end + 2;
    }
    out->kind_line = std::string(file.substr(0, cr));
    out->image = std::string(image);
    return EdmFileError::None;
}

}  // namespace ulmar::k7
