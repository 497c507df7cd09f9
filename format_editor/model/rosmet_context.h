#pragma once
// What the model needs of the application object: the one template manager, profile, string
// pool and ini reader, the active template, and where the data files lie. The program fills it
// at start-up; tests fill it with their own objects.
#include <string>

namespace rosmet {

class CIni;
class CFormatTemplateManager;
class CROSMETProfile;
class CFormatStringPool;
class CFormatTemplate;

struct RosmetContext {
    CIni* m_ini = nullptr;
    CFormatTemplateManager* m_pTemplateManager = nullptr;
    CROSMETProfile* m_pProfile = nullptr;
    CFormatStringPool* m_pStringPool = nullptr;
    CFormatTemplate* m_pActiveTemplate = nullptr;
    // Full paths of "ROSMET.ini" and "ROSMET.tpl"; empty when the folder is not known, and then
    // every read fails and nothing is ever written.
    std::string profile_path;
    std::string template_path;
    std::string program_folder;
};

RosmetContext& App();
// The application's one CIni (an empty one while none is set).
CIni& AppIni();

}  // namespace rosmet
