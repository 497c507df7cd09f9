#pragma once
// Where the file icons of the drive trees come from: the desktop's icon theme, by the file's
// type as the MIME database knows it. Without an icon there the cache falls back to the drawn
// document and program icons of the image list.
#include <string>

#include "data_exchange/app/core/icon_cache.h"

namespace travan::tree {

class QtIconSource : public IconSource {
public:
    int AddIconForExtension(const std::string& extension) override;
    int AddIconOfProgram(const std::string& path) override;
};

// The process's icon cache over the shared image list (user-interface thread).
IconCache& TreeIconCache();

}  // namespace travan::tree
