/*
 * Fills the instrument side from the process-wide port list, cuts the document string into its
 * parts, and wraps the framework's answer to closing in the launcher's save-prompt hook.
 */
#include "data_exchange/app/document/travan_doc.h"

#include "data_exchange/app/core/command_ids.h"
#include "data_exchange/app/core/port_list.h"
#include "data_exchange/app/travan_strings.h"
#include "hosting/save_prompt.h"

CTravanDoc::CTravanDoc() {
    const travan::PortList* ports = nullptr;
    // False reuses a list already made in this process instead of building it again. The document
    // takes its own copy, so a later refresh of the shared list does not change it.
    const int count = travan::BuildPortList(&ports, false);
    if (ports) instruments_.SetPorts({ports->begin(), ports->begin() + count});
}

CTravanDoc::~CTravanDoc() = default;

std::string CTravanDoc::GetDocString(DocStringIndex index) {
    std::string_view rest = travan::Strings().Text(travan::IDR_MAINFRAME);
    // Each round drops one part with its newline. For "A\nB\nC", index 2 leaves "C", while index 3
    // finds no further newline and gives an empty string.
    for (int i = 0; i < index; ++i) {
        const size_t end = rest.find('\n');
        if (end == std::string_view::npos) return {};
        rest.remove_prefix(end + 1);
    }
    // The last part has no newline after it: find then gives npos and substr takes the whole rest.
    return std::string(rest.substr(0, rest.find('\n')));
}

bool CTravanDoc::OnNewDocument() {
    return Document::OnNewDocument();
}

bool CTravanDoc::OnCmdMsg(int id) {
    if (id != travan::ID_FILE_SAVE) return false;
    DoFileSave();
    return true;
}

bool CTravanDoc::SaveModified() {
    return SaveModifiedHook([this] { return Document::SaveModified(); });
}
