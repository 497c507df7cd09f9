/*
 * Turns failure codes into message text as the exception is built, and later shows that text in a
 * stop box. The object exception looks its code up in two constant tables, one whose messages take
 * kind and name and one whose messages take the name alone, then handles two codes that fit
 * neither. The template exception maps its codes to string ids by range. Both record the first
 * line's string id, which ReportError passes to the box with the finished text.
 */
#include "codelist_editor/model/cl_exception.h"

#include "codelist_editor/model/kelmo_strings.h"
#include "hosting/active_bracket.h"
#include "platform/message_box.h"

using kelmo::FormatText;
using kelmo::Strings;

std::string CCLException::GetCodeString() const {
    return std::to_string(code_);
}

int CCLException::ReportError() const {
    std::string title = Strings().Load(kelmo::IDS_PRODUCT_NAME);
    if (title.empty()) title = kelmo::kProductName;
    // A named local, so it lives until the box has returned its answer; an unnamed temporary would
    // end before the box opens.
    const ActiveBracket active;
    return platform::MessageBox(
        {text_, title, platform::MB_OK | platform::MB_ICONSTOP, message_id_});
}

namespace {

// A kind outside the five yields an empty string, so the message is still built, only with a blank
// in place of the kind.
std::string KindName(int kind) {
    switch (kind) {
        case CCLObjectException::kCodelist:
            return Strings().Load(kelmo::IDS_KIND_CODELIST);
        case CCLObjectException::kLayer:
            return Strings().Load(kelmo::IDS_KIND_LAYER);
        case CCLObjectException::kCode:
            return Strings().Load(kelmo::IDS_KIND_CODE);
        case CCLObjectException::kAttribute:
            return Strings().Load(kelmo::IDS_KIND_ATTRIBUTE);
        case CCLObjectException::kInfo:
            return Strings().Load(kelmo::IDS_KIND_INFO);
        default:
            return {};
    }
}

struct ObjectMessage {
    int code;
    unsigned first;   // the first line's string id
    unsigned second;  // the second line's, 0 for none
};

// The kind-and-name messages; 200 to 320 name their arguments differently.
constexpr ObjectMessage kObjectMessages[] = {
    {CCLObjectException::kAlreadyExists, kelmo::IDS_ALREADY_EXISTS, kelmo::IDS_CHOOSE_ANOTHER_NAME},
    {CCLObjectException::kInvalid, kelmo::IDS_INVALID, kelmo::IDS_CHOOSE_ANOTHER_NAME},
    {CCLObjectException::kDoesNotExist, kelmo::IDS_DOES_NOT_EXIST, kelmo::IDS_CHOOSE_ANOTHER_NAME},
    {CCLObjectException::kOutOfMemory, kelmo::IDS_OUT_OF_MEMORY, kelmo::IDS_TRY_AGAIN},
    {CCLObjectException::kOutOfMemory2, kelmo::IDS_OUT_OF_MEMORY_2, kelmo::IDS_TRY_AGAIN},
    {CCLObjectException::kCannotUpdate, kelmo::IDS_CANNOT_UPDATE, kelmo::IDS_TRY_AGAIN},
    {CCLObjectException::kCannotDelete, kelmo::IDS_CANNOT_DELETE, kelmo::IDS_TRY_AGAIN},
    {CCLObjectException::kCannotOpen, kelmo::IDS_CANNOT_OPEN, 0},
    {CCLObjectException::kCannotSave, kelmo::IDS_CANNOT_SAVE, kelmo::IDS_CHANGE_NAME},
    {CCLObjectException::kDBError, kelmo::IDS_DB_ERROR, 0},
    {CCLObjectException::kSoftwareError, kelmo::IDS_SOFTWARE_ERROR, kelmo::IDS_TRY_AGAIN},
};

// Messages whose one argument is the object name.
constexpr ObjectMessage kNameMessages[] = {
    {CCLObjectException::kOpenCodeNotFound, kelmo::IDS_OPEN_CODE_NOT_FOUND,
     kelmo::IDS_DEFINE_VALID_PATH},
    {CCLObjectException::kNameDiffersFromFile, kelmo::IDS_NAME_DIFFERS,
     kelmo::IDS_PLEASE_CHANGE_NAME},
    {CCLObjectException::kCodeRegistered, kelmo::IDS_CODE_REGISTERED, kelmo::IDS_DELETE_OR_RENAME},
    {CCLObjectException::kTemplateIdNotFound, kelmo::IDS_TEMPLATE_ID_NOT_FOUND,
     kelmo::IDS_OPEN_FULL_INFO},
    {CCLObjectException::kUnknownFileType, kelmo::IDS_UNKNOWN_FILE_TYPE, 0},
    {CCLObjectException::kCannotSaveFile, kelmo::IDS_CANNOT_SAVE_FILE,
     kelmo::IDS_READ_ONLY_OR_LOCKED},
};

// Takes the first line by value so it can be extended in place; id 0 leaves it as a single line.
std::string WithSecondLine(std::string first, unsigned second) {
    if (second != 0) first += "\n" + Strings().Load(second);
    return first;
}

}  // namespace

// The base starts with the code and an empty text. A code that matches no table and neither
// special case keeps that empty text and message id 0, yet GetCode still returns it.
CCLObjectException::CCLObjectException(int kind, int code, const std::string& name)
    : CCLException(code, {}) {
    const std::string kind_name = KindName(kind);
    // No code occurs in both tables, so the order of the two loops doesn't affect the result; a
    // match returns at once.
    for (const ObjectMessage& m : kObjectMessages) {
        if (m.code == code) {
            message_id_ = m.first;
            SetText(
                WithSecondLine(FormatText(Strings().Text(m.first), {kind_name, name}), m.second));
            return;
        }
    }
    for (const ObjectMessage& m : kNameMessages) {
        if (m.code == code) {
            message_id_ = m.first;
            SetText(WithSecondLine(FormatText(Strings().Text(m.first), {name}), m.second));
            return;
        }
    }
    // This message names only the kind; the object name passed in is not used for it.
    if (code == kMaxCapacity) {
        message_id_ = kelmo::IDS_MAX_CAPACITY;
        SetText(FormatText(Strings().Text(kelmo::IDS_MAX_CAPACITY), {kind_name}) + "\n");
    } else if (code == kPlainText) {
        // The name argument is itself the whole message here, so message_id_ stays 0.
        SetText(name);
    }
}

// The base is default-constructed, so GetCode gives -1 and only GetTemplateCode tells the checks
// apart.
CCLTemplateException::CCLTemplateException(int code, const std::string& first,
                                           const std::string& second, const std::string&,
                                           const std::string&)
    : template_code_(code) {
    unsigned id = 0;
    // Codes 2 to 5 share one message: kHeaderIncomplete, 3, falls in the range and gets the
    // inconsistent-template text. The range test relies on those enumerators staying consecutive.
    if (code == kVersion)
        id = kelmo::IDS_TEMPLATE_VERSION;
    else if (code >= kWrongType && code <= kUnknownNumber)
        id = kelmo::IDS_TEMPLATE_INCONSISTENT;
    else if (code == kNotFound)
        id = kelmo::IDS_TEMPLATE_NOT_FOUND;
    // An unlisted code leaves the text empty and the message id 0.
    if (id == 0) return;
    message_id_ = id;
    SetText(WithSecondLine(FormatText(Strings().Text(id), {first, second}),
                           kelmo::IDS_CHECK_INSTALLATION));
}
