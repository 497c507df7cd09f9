/*
 * Keeps the path of each file tried, but replaces the stored lines only after a successful read.
 */
#include "level_report/app/lunmark_doc.h"

bool CLunmarkDoc::ReadLevelFile(const std::string& path, std::vector<std::string>* messages) {
    level_file_ = path;
    auto file = lunmark::ReadLevelFile(path);
    if (!file) return false;
    lines_ = std::move(file->lines);
    if (messages) *messages = std::move(file->messages);
    return true;
}
