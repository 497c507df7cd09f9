/*
 * Keeps the alignment tables, the received entries and the send list in memory and moves them to
 * and from files. Each table has a changed flag: edits raise it, a successful open or save lowers
 * it, and CanCloseFrame reads both flags to decide whether to ask. The loaders read into a
 * temporary and replace the member only on success.
 */
#include "alignment_editor/app/dorvek_doc.h"

#include "alignment_editor/app/dorvek_strings.h"
#include "alignment_editor/app/fix_pt_view.h"
#include "alignment_editor/core/point_tables.h"
#include "hosting/save_prompt.h"
#include "platform/files.h"
#include "platform/message_box.h"

namespace {

// AddRow with `changed` set once a row is appended or overwritten (a No can end it after some).
template <typename Row>
bool AddAndMark(std::vector<Row>& rows, const Row& row, const std::function<bool()>& overwrite,
                bool& changed) {
    // The answers are watched on their way through, because the result alone hides a partial
    // change: a Yes for one row and a No for the next return false, yet the first row is already
    // overwritten and must count as changed.
    const bool added = dorvek::AddRow(rows, row, [&] {
        const bool yes = overwrite();
        changed = changed || yes;
        return yes;
    });
    changed = changed || added;
    return added;
}

}  // namespace

CDorvekDoc::CDorvekDoc(dorvek::LinkIo* io)
    : link_(io ? std::make_unique<dorvek::StakeoutLink>(*io)
               : std::make_unique<dorvek::StakeoutLink>()) {}

CDorvekDoc::~CDorvekDoc() = default;

bool CDorvekDoc::OnNewDocument() {
    if (!Document::OnNewDocument()) return false;
    SetTitle(dorvek::Strings().Load(dorvek::IDS_DOC_TITLE));
    return true;
}

bool CDorvekDoc::OnSaveDocument(const std::string& path) {
    std::string error;
    // The file is written first, so the base class hears of the save only when the write has
    // succeeded.
    if (!platform::WriteFileAtomically(path, {}, &error)) return false;
    return Document::OnSaveDocument(path);
}

bool CDorvekDoc::CanCloseFrame() {
    if (!cross_changed_ && !main_changed_) return Document::CanCloseFrame();
    // The callback's result says whether the frame may close: No gives true without saving, and an
    // answer other than Yes or No gives false.
    return SaveModifiedHook([this] {
        switch (platform::MessageBox(dorvek::Strings(), dorvek::IDS_SAVE_TABLES, {},
                                     platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION)) {
            case platform::IDYES:
                break;
            case platform::IDNO:
                return true;
            default:
                return false;
        }
        // If several alignment forms are attached, the last one in the list is used.
        CFixPtView* form = nullptr;
        for (platform::ui::View* view : GetViews())
            if (auto* v = dynamic_cast<CFixPtView*>(view)) form = v;
        if (!form) return false;  // only the alignment form changes the tables
        // The intersection points are saved first, and a failed save there returns before the main
        // points are tried.
        if (cross_changed_ && !form->OnSaveIntersectionPoints()) return false;
        return !main_changed_ || form->OnSaveMainPoints();
    });
}

bool CDorvekDoc::AddIntersectionPoint(const dorvek::IntersectionPoint& row,
                                      const std::function<bool()>& overwrite) {
    return AddAndMark(cross_, row, overwrite, cross_changed_);
}

bool CDorvekDoc::AddMainPoint(const dorvek::MainPoint& row,
                              const std::function<bool()>& overwrite) {
    return AddAndMark(main_, row, overwrite, main_changed_);
}

void CDorvekDoc::DeleteIntersectionPoint(size_t row) {
    // The flag rises only for a row that exists: with three rows, index 2 raises it and index 3
    // does not.
    if (row < cross_.size()) cross_changed_ = true;
    dorvek::DeleteRow(cross_, row);
}

void CDorvekDoc::DeleteMainPoint(size_t row) {
    if (row < main_.size()) main_changed_ = true;
    dorvek::DeleteRow(main_, row);
}

dorvek::ComputeStatus CDorvekDoc::ComputeMainPoints(std::string* error) {
    std::vector<dorvek::MainPoint> computed;
    const dorvek::ComputeStatus status = dorvek::ComputeMainPoints(cross_, computed, error);
    // The result is built aside and takes the place of the main table only when complete. It then
    // counts as changed, so closing the frame asks about it.
    if (status == dorvek::ComputeStatus::kOk) {
        main_ = std::move(computed);
        main_changed_ = true;
    }
    return status;
}

bool CDorvekDoc::OpenIntersectionPoints(const std::string& path,
                                        std::vector<std::string>* messages) {
    auto table = dorvek::ReadIntersectionPointFile(path, messages);
    if (!table) return false;
    cross_ = std::move(*table);
    // The flag falls even when bad lines were reported, as it tracks only changes made after the
    // open.
    cross_changed_ = false;
    return true;
}

bool CDorvekDoc::OpenMainPoints(const std::string& path, std::vector<std::string>* messages) {
    auto table = dorvek::ReadMainPointFile(path, messages);
    if (!table) return false;
    main_ = std::move(*table);
    main_changed_ = false;
    return true;
}

bool CDorvekDoc::SaveIntersectionPoints(const std::string& path) {
    if (!dorvek::WriteIntersectionPointFile(path, cross_)) return false;
    // Both tables share this path, so it names whichever was saved last; opening a file does not
    // set it.
    last_saved_path_ = path;
    cross_changed_ = false;
    return true;
}

bool CDorvekDoc::SaveMainPoints(const std::string& path) {
    if (!dorvek::WriteMainPointFile(path, main_)) return false;
    last_saved_path_ = path;
    main_changed_ = false;
    return true;
}

bool CDorvekDoc::SaveReceivedData(const std::string& path) const {
    return dorvek::SaveReceivedData(path, received_);
}

bool CDorvekDoc::LoadSendLines(const std::string& path, dorvek::DataType type,
                               std::vector<std::string>* messages) {
    auto lines = dorvek::LoadUploadFile(path, type, messages);
    if (!lines) return false;
    send_lines_ = std::move(*lines);
    // The document's list and the link's are replaced together, so the form shows the lines the
    // link was given.
    link_->SetSendList(send_lines_);
    return true;
}
