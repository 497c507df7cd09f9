/*
 * Ties format data to a template before content is made or read: a new document takes the active
 * template, an opened one looks up the name stored in its file, and a save first runs the software
 * check. These three set or clear the modified flag only after the format step succeeded.
 */
#include "format_editor/model/rosmet_doc.h"

#include "format_editor/model/error_message.h"
#include "format_editor/model/format_editor_strings.h"
#include "format_editor/model/rosmet_context.h"
#include "format_editor/model/template_manager.h"

namespace rosmet {

bool CROSMETDoc::OnNewDocument() {
    m_pTemplate = App().m_pActiveTemplate;
    m_pDocFormat->SetTemplate(m_pTemplate);
    if (!m_pDocFormat->NewFormat()) return false;
    m_bModified = true;
    return true;
}

bool CROSMETDoc::OnOpenDocument(const std::string& path) {
    WString name;
    if (!m_pDocFormat->ReadTemplateName(path, name)) {
        CErrorMessage::ShowMessage(IDS_BAD_VERSION_OR_TYPE, true, WString());
        return false;
    }
    if (name.empty()) {
        CErrorMessage::ShowMessage(IDS_BAD_TEMPLATE_NAME, true, WString());
        return false;
    }
    CFormatTemplateManager* manager = App().m_pTemplateManager.get();
    // A null manager is handled like an unknown name, so both end in the message below.
    m_pTemplate = manager ? manager->FindTemplate(name) : nullptr;
    if (!m_pTemplate) {
        CErrorMessage::ShowMessage(IDS_BAD_TEMPLATE_NAME, true, u"\n" + name);
        return false;
    }
    m_pDocFormat->SetTemplate(m_pTemplate);
    if (!m_pDocFormat->LoadFormat(path)) return false;
    m_bModified = false;
    return true;
}

bool CROSMETDoc::OnSaveDocument(const std::string& path) {
    // With no check handed in this passes; a refusal returns before anything is written.
    if (!CheckSoftwareAssignment()) return false;
    if (!m_pDocFormat->SaveFormat(path)) return false;
    m_bModified = false;
    return true;
}

}  // namespace rosmet
