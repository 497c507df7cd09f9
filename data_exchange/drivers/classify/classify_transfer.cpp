/*
 * Settles a transfer by looking up the detected kind and content of the file against the ending of
 * the folder's name, and fills the caller's record with what to copy, under which name and kind
 * text. The QXF folder is handled first, since only there can a conversion happen; the later
 * checks may therefore assume another folder. A warning's answer becomes the return value, so No
 * refuses the file. FolderRules matters only inside the QXF branch.
 */
#include "data_exchange/drivers/classify/classify_transfer.h"

#include "data_exchange/drivers/driver_strings.h"
#include "data_exchange/drivers/files/file_utils.h"
#include "data_exchange/formats/codelist/codelist_ovix.h"
#include "data_exchange/formats/detection/detect_file_kind.h"
#include "platform/text.h"

namespace travan {
namespace {

// The name without its extension (from the last dot on).
std::string BaseOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool IsQxf(int kind) {
    return kind == file_kind::kQxf8 || kind == file_kind::kQxf16;
}

}  // namespace

bool ClassifyTransferFile(ClassifiedFile& out, const std::string& source, const std::string& folder,
                          TransferQuestions& questions, FolderRules rules) {
    // Callers may reuse the record, so nothing of an earlier file, such as the converted flag, may
    // survive.
    out = ClassifiedFile{};
    out.source_path = source;
    // No short names on this system: the name is the file's own.
    out.destination_name = FileNameOf(source);
    int kind = 0, content = 0;
    if (DetectFileKind(source.c_str(), &kind, &content) != 0) {
        questions.ShowError(0, IDS_ERROR, IDS_CANNOT_OPEN_FILE);
        return false;
    }
    // Only the ending counts: "/d/qxf/" becomes "/D/QXF" and matches. A lone "/" is kept.
    std::string name = platform::ToUpperAscii(folder);
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    const bool qxf_folder = name.ends_with("QXF");
    const bool code_folder = name.ends_with("CODE");
    const bool codes = content == file_kind::kContentCodelist;
    const bool points = content == file_kind::kContentData;
    const auto warn = [&](unsigned first, unsigned second) {
        return questions.AskLocationWarning(source, folder, first, second);
    };

    if (qxf_folder) {
        if (IsQxf(kind)) {
            out.kind_id = IDS_KIND_QXF_FILE;
            return true;
        }
        if (kind == file_kind::kOvix && points) {
            if (!questions.AskYesNo(IDS_CONVERSION_NEEDED, IDS_POINT_FORMAT_ERROR,
                                    IDS_CONVERT_TO_QXF)) {
                if (rules == FolderRules::LevelCard) return false;
                out.kind_id = IDS_OVIX;  // goes unchanged
                return true;
            }
            const std::string temp = questions.MakeTempFileName(source, ".tmp");
            if (temp.empty()) {
                questions.ShowError(0, IDS_ERROR, IDS_CANNOT_OPEN_FILE);
                return false;
            }
            // From here the temporary file exists: a failure removes it, a success hands it to the
            // caller through the converted flag.
            const int result = OVIXPointsToQXF(source.c_str(), temp.c_str(), nullptr, 1);
            if (result != 0) {
                questions.RemoveTempFile(temp);
                questions.ShowConversionError(result);
                return false;
            }
            out.source_path = temp;
            out.converted = true;
            out.destination_name = BaseOf(out.destination_name) +
                                   platform::ToUpperAscii(DriverStrings().Load(IDS_EXT_QXF));
            out.kind_id = IDS_KIND_QXF_FILE;
            return true;
        }
        // This range test relies on the numeric order of the file_kind constants, from kOvix up to
        // kQxf16.
        const bool other = kind < file_kind::kOvix || kind > file_kind::kQxf16;
        if ((kind == file_kind::kOvix || other) && codes) {
            out.kind_id = IDS_KIND_QXF_FILE;
            return warn(IDS_LOC_CODES_TITLE, IDS_LOC_CODES_TEXT);
        }
        // Under LevelCard such a file falls through and goes as unknown without a question.
        if (other && points && rules == FolderRules::Cards) {
            out.kind_id = IDS_KIND_QXF_FILE;
            return warn(IDS_LOC_POINTS_TITLE, IDS_LOC_POINTS_TEXT);
        }
        out.kind_id = IDS_KIND_UNKNOWN;
        return true;
    }
    if (IsQxf(kind)) {
        out.kind_id = IDS_KIND_QXF_FILE;
        return warn(IDS_LOC_POINTS_TITLE, IDS_LOC_POINTS_TEXT);
    }
    if (codes) {
        out.kind_id = IDS_CODE;
        // The database asks nothing in a code folder; other code lists ask even there.
        if (kind == file_kind::kCodelistDb)
            return code_folder || warn(IDS_LOC_CODES_TITLE, IDS_LOC_CODES_TEXT);
        return warn(IDS_WRONG_FORMAT, IDS_CANNOT_READ_CODES);
    }
    out.kind_id = IDS_KIND_UNKNOWN;
    return true;
}

}  // namespace travan
