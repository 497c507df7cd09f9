#pragma once
// The install wizard's component scan and lookups, without Qt: every upload file of a folder
// that belongs to the instrument becomes a component (CTheoComponent), duplicates merge, the
// list keeps what the calling page offers and links related files to it; a chosen list line
// finds its component, and a chosen component gives every file to load with it (texts,
// character set, extra system text, interpreter).
//
//     ulmar::ComponentList list;
//     ulmar::ScanFolder(CT_INTERPRETED_APPLICATION, "/home/me/apps", list, "", true, kind);
//     std::vector<std::string> files;
//     ulmar::AddUploadFiles(list.front().get(), "ENGLISH", list, "/home/me/apps", files);
//
// Folders are absolute; a file is folder + "/" + name. Versions compare as major × 100 + minor.
#include <memory>
#include <string>
#include <vector>

#include "upload/app/core/theo_component.h"

namespace ulmar {

class CDlInfoObject;

// A page's components in insertion order; the page owns them.
using ComponentList = std::vector<std::unique_ptr<CTheoComponent>>;

// What the scan's working window shows: the number of names, then each name as it is read.
class ScanProgress {
public:
    virtual ~ScanProgress() = default;
    virtual void Begin(int count) = 0;
    virtual void Step(const std::string& name) = 0;
};

// Rebuilds `components` from the upload files of `folder` for the instrument `kind` (a file of
// another kind is left out). `wanted_type` and `application_set` choose what the list keeps.
// Unreadable files, files that are no upload file, anything but regular files and names that
// hold ">" (a selection cannot carry them) are skipped without a message.
void ScanFolder(short wanted_type, std::string folder, ComponentList& components,
                const std::string& language, bool application_set, int kind,
                ScanProgress* progress = nullptr);

// Defines `component` (reset) from one read upload file of name `name`; false when the file
// gives no component (its type, or a definition that was not accepted).
bool DefineComponent(CTheoComponent& component, const CDlInfoObject& file, const std::string& name);
// Whether a component of `type` that was not merged joins the list of the page that scans.
bool KeptInList(int type, short wanted_type, bool application_set);
// Links the extra system texts to their language, the companions to their application and
// the texts of `language` to each configuration.
void LinkRelatedComponents(ComponentList& components, const std::string& language);

// The first component whose list line is `text`, null when none is. A configuration's files
// are linked again with the texts of `language`.
CTheoComponent* FindComponentByText(const std::string& text, ComponentList& components,
                                    const std::string& language);
// Appends every file to load for `component` to `files`.
void AddUploadFiles(const CTheoComponent* component, const std::string& language,
                    const ComponentList& components, const std::string& folder,
                    std::vector<std::string>& files);

// "ARABIC" for the two ARABIC entries of a language box, else `language` (the exact form).
std::string ExactLanguage(const std::string& language);
// "ARABIC" for any language that contains it, else `language` (the containing form).
std::string ContainingLanguage(const std::string& language);

// The texts of a configuration in `language`, each file list followed by ">"; empty when
// `configuration` is none or has no text.
std::string FindConfigurationTexts(const CTheoComponent& configuration, const std::string& language,
                                   const ComponentList& components);
// The text of `application` in `language`, null when it has none.
const CTheoComponent* FindApplicationText(const CTheoComponent& application,
                                          const std::string& language,
                                          const ComponentList& components);
// The character set whose number the first file of `component` names, null when none.
const CTheoComponent* FindCharacterSet(const CTheoComponent& component,
                                       const ComponentList& components, const std::string& folder);
// The files of the newest extra system text of `language`; empty when there is none.
std::string FindNewestExtraSystemText(const ComponentList& components, const std::string& language);
// The first interpreter of `application`'s version or newer, null when none.
const CTheoComponent* FindInterpreter(const CTheoComponent& application,
                                      const ComponentList& components);

}  // namespace ulmar
