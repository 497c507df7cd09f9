// Texts of the return codes: into a buffer, or shown in a warning box.
#include <cstring>

#include "instrument_rpc/src/instrument_rpc_strings.h"
#include "instrument_rpc/src/state.h"
#include "platform/c_locale.h"
#include "platform/message_box.h"

namespace garvik {
namespace {

constexpr char kNotInitialised[] = "(Error:Tekvor not initalized)";
constexpr size_t kListedMax = 119;
constexpr size_t kDefaultMax = 255;

// The text of a code: a listed text is cut to 119 characters, the default one to 255.
std::string CodeText(short code) {
    const auto key = static_cast<unsigned>(code);
    if (code >= 0 && ReturnCodeTexts().Has(key))
        return ReturnCodeTexts().Load(key).substr(0, kListedMax);
    return std::string(LibraryText(IDS_NO_HELP)).substr(0, kDefaultMax);
}

}  // namespace
}  // namespace garvik

using namespace garvik;

short COM_GetErrorText(short code, char* buffer) {
    if (!buffer) return 2;
    if (!Link().initialised) {
        std::strcpy(buffer, kNotInitialised);
        return 10;
    }
    std::string t = CodeText(code);
    std::memcpy(buffer, t.c_str(), t.size() + 1);
    return 0;
}

void COM_ChkError(short code, const char* caption) {
    if (code == 0) return;
    if (!Link().initialised) {
        platform::MessageBox(kNotInitialised, LibraryText(IDS_CAPTION), platform::MB_ICONWARNING);
        return;
    }
    std::string text = platform::CFormat(LibraryText(IDS_RETURN_CODE), code) + CodeText(code);
    // The box text is built in a 256-byte buffer.
    if (text.size() > 255) text.resize(255);
    platform::MessageBox(text, caption ? caption : "", platform::MB_ICONWARNING);
}

short COM_ViewError(short code, const char* caption) {
    COM_ChkError(code, caption);
    return 0;
}
