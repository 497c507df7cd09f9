#pragma once
// CLunmarkDoc, the level tool's document: it owns the open level file, its path and its level
// lines (the level-line store of the form). The standard document commands store nothing of
// them: New and Open keep the file that "open data" read.
#include <string>
#include <vector>

#include "level_report/core/level_file.h"
#include "platform/ui/document.h"

class CLunmarkDoc : public platform::ui::Document {
public:
    // "open data": `path` becomes the open file. When it can be read, its level lines replace
    // the store and what was wrong with it comes back in `messages`; when not, the store keeps
    // the lines it had and false comes back.
    bool ReadLevelFile(const std::string& path, std::vector<std::string>* messages);

    const std::string& LevelFilePath() const { return level_file_; }
    const std::vector<lunmark::LevelLine>& Lines() const { return lines_; }

private:
    std::string level_file_;
    std::vector<lunmark::LevelLine> lines_;
};
