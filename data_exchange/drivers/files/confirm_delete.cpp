/*
 * Asks the user before something is deleted, choosing the question from the form of the path and
 * the folder bit. Instrument tree paths are first turned into card paths, so both kinds go through
 * the same tests. The helpers load the texts and put the box, and anything but Yes counts as no.
 */
#include "data_exchange/drivers/files/confirm_delete.h"

#include <cctype>

#include "data_exchange/drivers/driver_strings.h"
#include "hosting/active_bracket.h"
#include "platform/message_box.h"
#include "platform/text.h"

namespace travan {
namespace {

constexpr uint32_t kFolderBit = 0x08;

bool Ask(const std::string& text, unsigned id) {
    // The launcher must not close the program under the question.
    const ActiveBracket active;
    platform::MessageBoxRequest request;
    request.text = text;
    request.caption = DriverStrings().Load(IDS_WARNING);
    request.type = platform::MB_ICONQUESTION | platform::MB_YESNO;
    request.string_id = id;
    return platform::MessageBox(request) == platform::IDYES;
}

bool AskLines(unsigned first, unsigned question) {
    return Ask(DriverStrings().Load(first) + "\n" + DriverStrings().Load(question), first);
}

bool AskWithName(unsigned subject, const std::string& name, unsigned question) {
    return Ask(DriverStrings().Load(subject) + " " + name + ":\n" + DriverStrings().Load(question),
               subject);
}

}  // namespace

bool TreePathToCardPath(std::string& path) {
    // Guards the three character reads below; the "COM" prefix matches in either case.
    if (path.size() < 3) return false;
    for (size_t i = 0; i < 3; ++i)
        if (platform::AsciiToUpper(path[i]) != "COM"[i]) return false;
    const size_t first = path.find('\\');
    if (first == std::string::npos) return false;
    const std::string behind = path.substr(first + 1);
    const size_t next = behind.find('\\');
    const std::string component = behind.substr(0, next);
    // With nothing behind the component the rest is empty, so "COM1: KRV1000\Memory card" becomes
    // "A:\", the form ConfirmDelete takes for a whole card.
    const std::string rest = next == std::string::npos ? std::string() : behind.substr(next + 1);
    if (component == "Memory card") {
        path = "A:\\" + rest;
        return true;
    }
    if (component == "Internal Memory") {
        path = "C:\\" + rest;
        return true;
    }
    // `path` changes here although the result is false: "COM1: X\Other\F" becomes "Other\F". The
    // earlier false returns leave it alone.
    path = behind;
    return false;
}

bool ConfirmDelete(const std::string& path, uint32_t item_data, bool tree_path) {
    std::string shown = path;
    // The result is ignored on purpose, since `shown` serves as the name in the question either
    // way.
    if (tree_path) TreePathToCardPath(shown);
    // Must come before the next test, which "C:\" would also pass and so be asked about as a card.
    if (shown == "C:\\") return AskLines(IDS_DELETE_MEMORY, IDS_DELETE_MEMORY_QUESTION);
    if (shown.size() == 3 && shown.compare(1, 2, ":\\") == 0)
        return AskLines(IDS_DELETE_CARD, IDS_DELETE_CARD_QUESTION);
    // Looked at only after the root paths, so a whole card is never asked about as a folder.
    if (item_data & kFolderBit)
        return AskWithName(IDS_DELETE_FOLDER, shown, IDS_DELETE_FOLDER_QUESTION);
    return AskWithName(IDS_DELETE_FILE, shown, IDS_DELETE_FILE_QUESTION);
}

}  // namespace travan
