/*
 * Collects read and write errors in one text per object, while each reader still hands back what
 * it found, so a caller can read a run of keys and ask IsValid once at the end. ReadInt and
 * ReadDouble both go through ReadString, so a missing key is reported there and only the numeric
 * check is added on top. WriteString reports a failure twice: in the object's own text and, while
 * a ProfileWriteBatch exists, in one state shared by the whole process. The outermost batch shows
 * and clears that state when it is destroyed.
 */
#include "format_editor/model/ft_base.h"

#include "format_editor/model/error_message.h"
#include "format_editor/model/format_editor_strings.h"
#include "format_editor/model/format_template.h"
#include "format_editor/model/ini.h"
#include "format_editor/model/rosmet_context.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace rosmet {

namespace {

// Shared by nested batches without any locking, so batches and the writes inside them must run on
// one thread.
struct WriteBatchState {
    int depth = 0;
    size_t failures = 0;
    WString first_failure;  // the key detail of the first failed write
};

WriteBatchState& Batch() {
    static WriteBatchState state;
    return state;
}

}  // namespace

// The count is taken at the start, so Failed in an inner batch ignores the failures that the outer
// batch had already seen.
ProfileWriteBatch::ProfileWriteBatch() : m_failuresBefore(Batch().failures) {
    ++Batch().depth;
}

// Only the outermost batch gets past the depth test. The reset comes after the message because the
// message still needs first_failure, and it lets the next batch start from zero.
ProfileWriteBatch::~ProfileWriteBatch() {
    WriteBatchState& b = Batch();
    if (--b.depth > 0) return;
    if (b.failures > 0) CErrorMessage::ShowMessage(IDS_INI_WRITE_ERROR, true, b.first_failure);
    b = WriteBatchState{};
}

bool ProfileWriteBatch::Failed() const {
    return Batch().failures > m_failuresBefore;
}

CFTBase::CFTBase() : m_strIniFile(App().profile_path), m_strTplFile(App().template_path) {}

// An object with an owner takes its number from the owner, or 0 when there is none. Its ini path
// starts empty, and WriteString treats an empty path as a failed write.
CFTBase::CFTBase(CFormatTemplate* owner)
    : m_nNumber(owner ? owner->TakeChildNumber() : 0),
      m_pOwner(owner),
      m_strTplFile(App().template_path) {}

// The base versions of these four steps only empty the error text, so errors from an earlier pass
// do not make IsValid false after a new one.
bool CFTBase::Load() {
    m_strError.clear();
    return true;
}
bool CFTBase::Save() {
    m_strError.clear();
    return true;
}
bool CFTBase::ReadKeys() {
    m_strError.clear();
    return true;
}
bool CFTBase::WriteKeys() {
    m_strError.clear();
    return true;
}

// Returns the text even when a check fails; the failure shows only in m_strError. An allowed list
// is tested before the expected text, so a text that fails the list gets that one error. Passing
// empty texts and a length below 1 turns the checks off.
WString CFTBase::ReadString(CIni& ini, int fileKind, WString section, WString key, WString expected,
                            WString allowed, bool allowEmpty, int length) {
    m_nFileKind = fileKind;
    WString text;
    if (!ini.GetString(section, key, text)) text.clear();
    if (text.empty()) {
        if (!allowEmpty) m_strError += CErrorMessage::FormatKeyError(section, key);
        return text;
    }
    if (!allowed.empty() && allowed.find(text) == WString::npos)
        m_strError += CErrorMessage::FormatListError(section, key, allowed);
    else if (!expected.empty() && text != expected)
        m_strError += CErrorMessage::FormatValueError(section, key, expected);
    if (m_strError.empty() && length >= 1 && text.size() != static_cast<size_t>(length))
        m_strError += CErrorMessage::FormatLengthError(section, key, length);
    return text;
}

// Returns kMissingInt when the text is empty, with the key error already added by ReadString. An
// out-of-range number is still returned: with min 1, max 5 and alternative 0, a 0 passes, while 7
// comes back as 7 and adds the range error followed by " (0)".
int CFTBase::ReadInt(CIni& ini, int fileKind, WString section, WString key, bool checkRange,
                     int min, int max, bool hasAlternative, int alternative) {
    m_nFileKind = fileKind;
    const WString text = ReadString(ini, fileKind, section, key, {}, {}, false, -1);
    if (text.empty()) return kMissingInt;
    const int n = CIni::TextToInt(text);
    if (!checkRange) return n;
    const bool out = (n < min || n > max) && !(hasAlternative && n == alternative);
    if (out) {
        m_strError += CErrorMessage::FormatRangeError(section, key, min, max);
        if (hasAlternative) m_strError += u" (" + ToW(alternative) + u")";
    }
    return n;
}

WString CFTBase::ReadDouble(CIni& ini, int fileKind, WString section, WString key) {
    m_nFileKind = fileKind;
    const WString text = ReadString(ini, fileKind, section, key, {}, {}, false, -1);
    if (text.empty()) return text;
    // The number itself is dropped and the caller gets the original text. Only a text of which no
    // character could be used is an error.
    size_t used = 0;
    LeadingDouble(text, &used);
    if (used == 0)
        m_strError += CErrorMessage::FormatKeyError(section, key) + LoadString(IDS_INVALID_FLOAT) +
                      u"(" + text + u")";
    return text;
}

void CFTBase::WriteString(WString section, WString key, WString value) {
    m_nFileKind = 0;
    // No profile folder known: never write a file in a guessed place.
    bool ok = !m_strIniFile.empty();
    auto s = platform::Utf16ToCp1252(section);
    auto k = platform::Utf16ToCp1252(key);
    auto v = platform::Utf16ToCp1252(value);
    // A character the file cannot hold is refused, never replaced.
    ok = ok && s && k && v;
    // The three conversions may be dereferenced here because ok is true only when all of them
    // succeeded.
    if (ok) ok = platform::WriteProfileString(m_strIniFile, *s, *k, std::string_view(*v));
    if (!ok) {
        m_strError += CErrorMessage::FormatWriteError(section, key);
        WriteBatchState& b = Batch();
        // Failures are counted only inside a batch, and the post-increment lets just the first of
        // them set the key that is shown.
        if (b.depth > 0 && b.failures++ == 0)
            b.first_failure = CErrorMessage::FormatKeyError(section, key);
    }
}

void CFTBase::ShowError() {
    // Inside a write batch only writes run: their failures are shown once, by the batch.
    if (Batch().depth > 0) return;
    // The box gets an empty detail; the collected text stays available through GetErrorText.
    if (!m_strError.empty())
        CErrorMessage::ShowMessage(IDS_NO_INITIALIZATION_DATA, true, WString());
}

// Adds the closing comma that SplitList needs to find the last item, so call it once for the first
// item and SplitList for the rest. "A,B" becomes "A,B,", gives "A" and leaves "B,"; SplitList then
// gives "B", and after that an empty text.
WString CFTBase::ReadList(WString& list) {
    list += u",";
    return SplitList(list);
}

// An empty result means either that no comma is left or that the item itself is empty, as between
// two adjacent commas. In the first case the list is not changed.
WString CFTBase::SplitList(WString& list) {
    const size_t comma = list.find(u',');
    if (comma == WString::npos) return WString();
    WString item = list.substr(0, comma);
    list.erase(0, comma + 1);
    return item;
}

}  // namespace rosmet
