/*
 * Moves code lists between a code-list database, QXF code-block lines and code-list text files.
 * Both writers collect the whole output in memory and write it in one step at the end, so a read
 * that fails midway writes no file. The import fills a database in a temporary folder and commits
 * it only after a clean close. A conversion that had to shorten or drop something still delivers
 * its file, but answers with a warning instead of done.
 */
#include "data_exchange/formats/codelist/codelist_qxf.h"

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "data_exchange/formats/codelist/code_block.h"
#include "data_exchange/formats/codelist/import_db.h"
#include "data_exchange/formats/detection/conversion_result.h"
#include "data_exchange/formats/detection/detect_file_kind.h"
#include "outside/codelist_db/dbm.h"
#include "outside/codelist_db/store.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

using codelist_db::FieldText;
using codelist_db::SetFieldText;

namespace {

constexpr char kItemSeparator = '\x01';
constexpr uint16_t kImportListClass = 5000;

// The value of one attribute in its code-block word; `cut` tells that it did not fit.
std::string AttributeValue(const _DBM_ATTRIB& a, bool* cut) {
    // The meaning of the text depends on the flags: without the value flag it is the value itself,
    // with the choice flag it is a list of items parted by the separator, and otherwise it counts
    // only for text attributes.
    const std::string text = FieldText(a.text, sizeof a.text);
    std::string value;
    if (!(a.flags & DBM_ATTR_VALUE)) {
        value = text;
    } else if (a.flags & DBM_ATTR_CHOICE) {
        // The value is the 1-based position of the chosen item.
        std::vector<std::string> items;
        // An empty text yields no items at all, so the value stays empty. A text without a
        // separator yields one item.
        size_t start = 0;
        while (!text.empty()) {
            const size_t at = text.find(kItemSeparator, start);
            items.push_back(text.substr(start, at == std::string::npos ? at : at - start));
            if (at == std::string::npos) break;
            start = at + 1;
        }
        // The fraction is dropped and positions up to 1, also 0 and negative ones, take the first
        // item. With three items, 2.9 gives the second one, while 4 is past the end and leaves the
        // value empty.
        const double position = std::trunc(a.value);
        if (!items.empty() && position <= 1)
            value = items.front();
        else if (position > 1 && position <= double(items.size()))
            value = items[size_t(position) - 1];
    } else if (a.valueType == DBM_VALUE_TEXT) {
        value = text;
    } else {
        // The padding is stripped afterwards, so 12.5 becomes "12.500". An integer attribute is
        // rounded to no decimals.
        value = platform::CFormat(a.valueType == DBM_VALUE_INTEGER ? "%8.0f" : "%8.3f", a.value);
        // A value padded to the field is not longer than it.
        value = value.substr(value.find_first_not_of(' ') == std::string::npos
                                 ? value.size()
                                 : value.find_first_not_of(' '));
    }
    // Only the part before the first separator is kept, so a text that holds several items without
    // being a choice gives its first one.
    value = value.substr(0, value.find(kItemSeparator));
    *cut = value.size() > code_block::kValueWidth;
    if (!*cut) return value;
    // A shortened text is still readable, but a shortened number would be a wrong number. So
    // 12345.678, nine characters for a width of eight, is left blank, and the caller learns of it
    // through `cut`.
    return a.valueType == DBM_VALUE_TEXT ? code_block::FitText(value, cut) : std::string();
}

}  // namespace

double NowAsMJD() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    _OVX_DATIME dt{};
    dt.year = uint16_t(local.tm_year + 1900);
    dt.month = uint16_t(local.tm_mon + 1);
    dt.day = uint16_t(local.tm_mday);
    dt.hour = uint16_t(local.tm_hour);
    dt.minute = uint16_t(local.tm_min);
    // A leap second can arrive as 60, which is held at 59 to stay within the minute.
    dt.second = uint16_t(std::min(local.tm_sec, 59));
    double mjd = 0.0;
    DBM_DTtoMJD(&dt, &mjd);
    return mjd;
}

int CodelistDbToQXF(const char* databasePath, const char* qxfPath, const char* /*unused*/,
                    int flags) {
    if (!databasePath || !qxfPath) return conversion::kNullPath;
    if (!(flags & conversion::kWantCodelist)) return conversion::kFlagMissing;
    std::string folder, name, ext;
    SplitDirAndName(databasePath, &folder, &name, &ext);
    // The database is opened by file name alone, so its folder has to be set as the work folder
    // first.
    if (DBM_SetWorkDB(folder.c_str()) != DBM_OK) return conversion::kFailed;
    _DBM_CODELIST list{};
    SetFieldText(list.fileName, sizeof list.fileName, name + ext);
    int16_t handle = -1;
    const int16_t opened = DBM_Open(&list, &handle, DBM_OPEN_READ);
    // An open that only warns still gives a usable handle and goes on like a clean one.
    if (opened != DBM_OK && opened != DBM_OPEN_WARNING) return conversion::kFailed;

    int result = conversion::kDone;
    std::string out;
    _DBM_THEMCODE code{};
    int16_t rc;
    // The codes and their attributes are read through one handle, so this loop relies on the
    // attribute reads leaving its place among the codes alone.
    for (int seq = DBM_SEQ_FIRST; (rc = DBM_Read(handle, &code, seq)) == DBM_OK;
         seq = DBM_SEQ_NEXT) {
        out += code_block::Word(1, FieldText(code.code, sizeof code.code));
        _DBM_ATTRIB attribute{};
        attribute.code = code.number;
        unsigned count = 0;
        // The find lands on the first attribute of this code and the reads go on from there. The
        // number is compared again each time because the next attribute can belong to another
        // code.
        for (int16_t a = DBM_Find(handle, &attribute, DBM_KEY_OF_CODE, DBM_COMP_EQUAL);
             a == DBM_OK && attribute.code == code.number;
             a = DBM_Read(handle, &attribute, DBM_SEQ_NEXT)) {
            if (++count > code_block::kMaxAttributes) {
                result = conversion::kWarning;  // surplus attributes are not written
                break;
            }
            bool cut = false;
            // Word 1 is the code, so the first attribute goes into word 2. Blank values are
            // written too, which keeps later attributes in their places.
            out += code_block::Word(count + 1, AttributeValue(attribute, &cut));
            if (cut) result = conversion::kWarning;
        }
        out += "\r\n";
    }
    // Anything but the regular end of the codes means the list is incomplete, which outweighs an
    // earlier warning.
    if (rc != DBM_END) result = conversion::kFailed;
    if (DBM_Close(handle) != DBM_OK) return conversion::kCloseFailed;
    if (result == conversion::kFailed) return result;
    return platform::WriteFileAtomically(qxfPath, out) ? result : conversion::kFailed;
}

int QXFToCodelistDb(const char* qxfPath, const char* databasePath, const char* /*unused*/,
                    int flags) {
    if (!qxfPath || !databasePath) return conversion::kNullPath;
    if (!(flags & conversion::kWantCodelist)) return conversion::kFlagMissing;
    const auto text = platform::ReadFile(qxfPath);
    if (!text) return conversion::kFailed;

    std::string folder, name, ext;
    SplitDirAndName(databasePath, &folder, &name, &ext);
    // Made only after the source was read, so an unreadable source leaves the destination's folder
    // alone.
    platform::ReplaceOnSuccess target(databasePath, codelist_db::DatabaseFileName(name + ext));
    if (!target.ok()) return conversion::kFailed;
    int16_t handle = -1;
    if (OpenOrCreateCodelistDb(target.tempFolder(), name + ext, name, kImportListClass, &handle) !=
        DBM_OK)
        return conversion::kFailed;

    int result = conversion::kDone;
    for (std::string_view line : platform::SplitLines(*text, platform::LineEnds::Cr)) {
        const std::vector<std::string> words = code_block::ParseLine(line);
        unsigned used = 0;
        uint16_t codeNumber = 0;
        size_t codeWord = 0;
        // Empty words are passed over without counting, so a line gives one code and at most nine
        // attributes. A failed add ends the loop through the result check.
        for (size_t i = 0; i < words.size() && used < 10 && result == conversion::kDone; ++i) {
            if (words[i].empty()) continue;
            ++used;
            if (used == 1) {
                _DBM_THEMCODE code{};
                SetFieldText(code.code, sizeof code.code, words[i]);
                code.kind = DBM_KIND_FREE;
                const int16_t rc = DBM_Add(handle, &code);
                // The first line with a code wins, and a repeated code is no error.
                if (rc == DBM_EXISTS) break;  // known code: the rest of the line is ignored
                if (rc != DBM_OK) result = conversion::kFailed;
                // The add fills in the number, which ties the attributes that follow to this code.
                codeNumber = code.number;
                codeWord = i;
                continue;
            }
            _DBM_ATTRIB attribute{};
            attribute.code = codeNumber;
            // Named by distance from the code, with empty words included: "ABC", "", "x" stores x
            // as "Info2", so the gap stays visible in the name.
            SetFieldText(attribute.name, sizeof attribute.name,
                         platform::CFormat("Info%zu", i - codeWord));
            attribute.valueType = DBM_VALUE_TEXT;
            // The value flag without the choice flag, on a text attribute, makes the export above
            // give the text back as it stands.
            attribute.flags = DBM_ATTR_VALUE;
            SetFieldText(attribute.text, sizeof attribute.text, words[i]);
            if (DBM_Add(handle, &attribute) != DBM_OK) result = conversion::kFailed;
        }
        if (result != conversion::kDone) break;
    }
    if (result != conversion::kDone) {
        // The handle is closed before `target` goes out of scope, and without a commit the
        // destination stays as it was.
        DBM_Close(handle);
        return result;
    }
    // The close has to come before the commit, since its result tells whether everything was
    // stored.
    if (DBM_Close(handle) != DBM_OK) return conversion::kCloseFailed;
    return target.Commit() ? conversion::kDone : conversion::kFailed;
}

int CodelistFileToQXF(const char* textPath, const char* qxfPath, const char* /*unused*/,
                      int flags) {
    if (!textPath || !qxfPath) return conversion::kNullPath;
    if (!(flags & conversion::kWantCodelist)) return conversion::kFlagMissing;
    const auto text = platform::ReadFile(textPath);
    if (!text) return conversion::kFailed;

    // Seven header lines, counted by LF.
    size_t start = 0;
    // A file with fewer than seven line feeds has no records left after this and gives an empty
    // output.
    for (int i = 0; i < 7 && start < text->size(); ++i) {
        const size_t lf = text->find('\n', start);
        start = lf == std::string::npos ? text->size() : lf + 1;
    }
    const std::vector<std::string_view> lines =
        platform::SplitLines(std::string_view(*text).substr(start), platform::LineEnds::Cr);

    int result = conversion::kDone;
    std::string out;
    for (size_t r = 0; r < lines.size(); r += 6) {
        std::string_view fields[6];
        // Six lines form one record, a code and five attributes. Lines missing from the last
        // record count as empty attributes.
        for (size_t i = 0; i < 6; ++i) fields[i] = r + i < lines.size() ? lines[r + i] : "-";
        if (fields[0].empty()) continue;  // blank lines at the end of the file
        // "-" stands for an empty attribute; trailing ones are left out.
        size_t last = 5;
        while (last > 0 && fields[last] == "-") --last;
        bool cut = false;
        out += code_block::Word(1, code_block::FitText(fields[0], &cut));
        if (cut) result = conversion::kWarning;
        // An empty attribute in the middle keeps its word: "ABC", "x", "-", "y", "-", "-" gives
        // four words, the third of them blank.
        for (size_t i = 1; i <= last; ++i) {
            const std::string_view value = fields[i] == "-" ? "" : fields[i];
            out += code_block::Word(unsigned(i + 1), code_block::FitText(value, &cut));
            if (cut) result = conversion::kWarning;
        }
        out += "\r\n";
    }
    return platform::WriteFileAtomically(qxfPath, out) ? result : conversion::kFailed;
}
