#include "alignment_editor/app/dorvek_doc.h"

#include "alignment_editor/app/dorvek_strings.h"
#include "alignment_editor/core/point_tables.h"
#include "platform/files.h"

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
    if (!platform::WriteFileAtomically(path, {}, &error)) return false;
    return Document::OnSaveDocument(path);
}

bool CDorvekDoc::AddIntersectionPoint(const dorvek::IntersectionPoint& row,
                                      const std::function<bool()>& overwrite) {
    return dorvek::AddRow(cross_, row, overwrite);
}

bool CDorvekDoc::AddMainPoint(const dorvek::MainPoint& row,
                              const std::function<bool()>& overwrite) {
    return dorvek::AddRow(main_, row, overwrite);
}

void CDorvekDoc::DeleteIntersectionPoint(size_t row) {
    dorvek::DeleteRow(cross_, row);
}

void CDorvekDoc::DeleteMainPoint(size_t row) {
    dorvek::DeleteRow(main_, row);
}

dorvek::ComputeStatus CDorvekDoc::ComputeMainPoints(std::string* error) {
    std::vector<dorvek::MainPoint> computed;
    const dorvek::ComputeStatus status = dorvek::ComputeMainPoints(cross_, computed, error);
    if (status == dorvek::ComputeStatus::kOk) main_ = std::move(computed);
    return status;
}

bool CDorvekDoc::OpenIntersectionPoints(const std::string& path,
                                        std::vector<std::string>* messages) {
    auto table = dorvek::ReadIntersectionPointFile(path, messages);
    if (!table) return false;
    cross_ = std::move(*table);
    return true;
}

bool CDorvekDoc::OpenMainPoints(const std::string& path, std::vector<std::string>* messages) {
    auto table = dorvek::ReadMainPointFile(path, messages);
    if (!table) return false;
    main_ = std::move(*table);
    return true;
}

bool CDorvekDoc::SaveIntersectionPoints(const std::string& path) {
    if (!dorvek::WriteIntersectionPointFile(path, cross_)) return false;
    last_saved_path_ = path;
    return true;
}

bool CDorvekDoc::SaveMainPoints(const std::string& path) {
    if (!dorvek::WriteMainPointFile(path, main_)) return false;
    last_saved_path_ = path;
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
    link_->SetSendList(send_lines_);
    return true;
}
