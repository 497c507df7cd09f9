#include "alignment_editor/app/dorvek_doc.h"

#include "alignment_editor/app/dorvek_strings.h"
#include "platform/files.h"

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
