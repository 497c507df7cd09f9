#pragma once
// The application context: the program's one ini reader, string pool, profile and template
// manager, the active template, and where the data files lie. The application object derives
// from it and fills it at start-up; model code reaches it through App(), as the framework's
// current-application accessor gives the application. A test makes one of its own, which is
// then the current one.
//
// The models are owned here, declared in the order their lifetimes need: they go in the
// reverse order (template manager, profile, string pool), the ini reader they were read through
// after them.
#include <memory>
#include <string>

#include "format_editor/model/ini.h"

namespace rosmet {

class CFormatStringPool;
class CFormatTemplate;
class CFormatTemplateManager;
class CROSMETProfile;

class RosmetContext {
public:
    // The newest context is the current one; when it goes, the one made before it again.
    RosmetContext();
    virtual ~RosmetContext();
    RosmetContext(const RosmetContext&) = delete;
    RosmetContext& operator=(const RosmetContext&) = delete;

    CIni m_ini;
    // Null for the whole run when creating or loading it failed.
    std::unique_ptr<CFormatStringPool> m_pStringPool;
    std::unique_ptr<CROSMETProfile> m_pProfile;
    std::unique_ptr<CFormatTemplateManager> m_pTemplateManager;
    // The template new format documents take; the template manager's.
    CFormatTemplate* m_pActiveTemplate = nullptr;
    // Full paths of "ROSMET.ini" and "ROSMET.tpl"; empty when the folder is not known, and then
    // every read fails and nothing is ever written.
    std::string profile_path;
    std::string template_path;
    std::string program_folder;

private:
    struct Detached {};
    explicit RosmetContext(Detached);
    friend RosmetContext& App();
};

// The current context; an empty one while there is none.
RosmetContext& App();
// The current context's ini reader.
CIni& AppIni();

}  // namespace rosmet
