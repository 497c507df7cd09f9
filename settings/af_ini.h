#pragma once
// The store over the suite's shared settings file "af.ini": instrument classes and instruments,
// registered instruments, serial-line settings per class and instrument with their value lists,
// port slots and the selected slot, units and tool groups. One set of static state per process;
// every value is read from and written to the file one key per call, never cached. Failures are
// a 0 result, never a message.
#include <string>
#include <vector>

#include "settings/export.h"
#include "settings/settings_record.h"

class SELVANE_API CAfIni {
public:
    // Section and key names of the file.
    static const std::string ININAME;  // "/af.ini", appended to the "Global" folder
    static const std::string UNITS_SECTION;
    static const std::string INSTRUMENTS_SECTION;
    static const std::string CURRENT_SETTINGS_SECTION;
    static const std::string SETTINGS_SECTION;
    static const std::string INSTRCLASSES_SECTION;
    static const std::string UI_SECTION;
    static const std::string LISTKEY;
    static const std::string EMPTYSTR;
    static const std::string COM_SECTION;
    static const std::string INSTRINUSE_SECTION;
    static const std::string UNITKEY;
    static const std::string SELECTKEY;
    static const std::string HEADER_SECTION;
    static const std::string VERSION_KEY;
    static const std::string COMKEY;
    static const std::string BAUDRATEKEY;
    static const std::string PARITYKEY;
    static const std::string DATABITSKEY;
    static const std::string ENDMARKKEY;
    static const std::string STOPBITSKEY;
    static const std::string GROUP_SECTION;
    static const std::string INSTALLED_SECTION;
    static const std::string MENUITEM_SECTION;
    static const std::string PATH_KEY;
    static const std::string EXE_KEY;
    static const std::string MENU_KEY;
    static const std::string NAME_KEY;
    static const std::string TYPE_KEY;

    // Registry key and value names, and the sub-folders the programs build paths with.
    static constexpr const char* m_szRegKeySoftware = "SOFTWARE";
    static constexpr const char* m_szRegKeyCompany = "Tervik";
    static constexpr const char* m_szRegKeyShared = "Shared";
    static constexpr const char* m_szRegValueSharedPath = "Path";
    static constexpr const char* m_szRegValueApplicationPath = "ApplicationPath";
    static constexpr const char* m_szSectionFenlock = "Fenlock";
    static constexpr const char* m_szSectionVEX = "Halvo Vexmira";
    static constexpr const char* m_szSectionTandrel = "Sondrix";
    static constexpr const char* m_szSubFolderShared = "/Shared";
    static constexpr const char* m_szSubFolderSharedCodelists = "/Codelists";
    static constexpr const char* m_szSubFolderSharedTemplate = "/Templates";
    static constexpr const char* m_szSubFolderSharedTemplateCodelist = "/Codelist";
    static constexpr const char* m_szSubFolderSharedTemplateFormat = "/Rosmet";
    static constexpr const char* m_szSubFolderSharedTemplateGisCad = "/GisCad";
    static constexpr const char* m_szApplSubFolderFenlock = "/Fenlock";
    static constexpr const char* m_szApplSubFolderVEX = "/VEX";
    static constexpr const char* m_szApplSubFolderTandrel = "/Sondrix";
    static constexpr const char* m_szApplSubFolderGlobal = "/Global";
    static constexpr const char* m_szApplSubFolderSamples = "/Samples";
    static constexpr const char* m_szApplSubFolderSamplesTutorial = "/Tutorial";
    static constexpr const char* m_szApplSubFolderProjects = "/Projects";

    // State, filled by the first successful Initialize and kept for the process.
    static std::string m_csPath;  // full path of "af.ini"; empty until computed
    static int m_bInit;
    static std::vector<std::string> m_arrClasses;
    static std::vector<INSTRUMENT> m_arrInstruments;
    static std::vector<std::string> m_arrGroups;
    static int m_bFirst;  // 1 at load; the settings page clears it

    // Raw access to the current m_csPath (no Initialize).
    static int getProfileString(const std::string& section, const std::string& key,
                                const std::string& def, std::string& out);
    static int getProfileInt(const std::string& section, const std::string& key, unsigned& out);
    static int setProfileInt(const std::string& section, const std::string& key, int value);
    static int setProfileString(const std::string& section, const std::string& key,
                                const std::string& text);
    static int setProfileString(const std::string& section, const char* key, const char* text);
    static int setProfileString(const std::string& section, const std::vector<std::string>& items);

    // Lists and registration.
    static int Initialize();
    static int CheckHeader();
    static std::string ParseItem(std::string& text);
    static int FillStringList(std::string& text, std::vector<std::string>& out);
    static int GetInstalledInstruments(std::vector<std::string>& out);
    static int GetInstalledClasses(std::vector<std::string>& out);
    static int StoreInstalledInstruments(const std::vector<std::string>& list);
    static int InstallInstrumentsByClass(const std::string& type);
    static unsigned GetClassCount();
    static int GetClass(int index, const char*& out);
    static unsigned GetInstrCount();
    static const std::string& GetInstr(int index);
    static std::string FindClass(const std::string& instrument);

    // Ports and instruments.
    static int GetSelectedPort(unsigned& slot);
    static int SelectPort(unsigned slot);
    static int GetSelectedPortInstrument(unsigned& port, std::string& instrument);
    static unsigned SearchForPort(const std::string& port_name);
    static int GetInstrument(unsigned slot, std::string& instrument);
    static int StorePortInstrument(unsigned slot, const std::string& instrument);
    static int StorePortInstrument(const std::string& port_name, const std::string& instrument);
    static int GetMappedInstruments(std::vector<std::string>& out);
    static int GetMappedSeries(std::vector<std::string>& out);
    static int IsMapped(const std::string& instrument);

    // Serial-line settings.
    static int GetSettings(const std::string& instrument, SETTINGS& out);
    static int GetDefaultSettings(const std::string& type, SETTINGS& out);
    static int StoreSettings(const std::string& instrument, const SETTINGS& settings);
    static int GetBaudrates(const std::string& type, std::vector<std::string>& out);
    static int GetParities(const std::string& type, std::vector<std::string>& out);
    static int GetEndmarks(const std::string& type, std::vector<std::string>& out);
    static int GetDatabits(const std::string& type, std::vector<std::string>& out);
    static int GetStopBits(const std::string& type, std::vector<std::string>& out);

    // Units and tools.
    static int GetUnits(std::vector<std::string>& out, unsigned& selected, int kind);
    static int StoreUnitSelection(unsigned selected, int kind);
    static int GetAvailableGroups(std::vector<std::string>& out);
    static unsigned GetToolCount(const std::string& group);
    static int GetInstalledTools(const std::string& group, std::vector<std::string>& out);
    static std::string GetMenuText(const std::string& group);
    static int AddToolGroup(const std::string& group, const char* text);
    static int AddUserTool(const std::string& group, const char* name, const char* path,
                           const char* exe_name);
    static int GetToolSettings(const std::string& tool, std::string& path, std::string& exe_name);
    static int IsFirst() { return m_bFirst; }
    static void SetFirst(int first) { m_bFirst = first; }

    // Registry paths (no Initialize). Null when a key or value is missing.
    static const char* GetNorvastrelPath();
    static const char* GetApplicationPath();  // "ApplicationPath" + "/Global"
};

// Six operations of the store under their plain names, for a program that looks them up in the
// library by name; each forwards to the store's operation of the same name. A null group, type
// or place for the answer is a 0 result.
extern "C" {
SELVANE_API unsigned GetClassCount();
SELVANE_API int GetClass(int index, const char** out);
SELVANE_API int InstallInstrumentsByClass(const char* type);
SELVANE_API int AddToolGroup(const char* group, const char* text);
SELVANE_API int AddUserTool(const char* group, const char* name, const char* path,
                            const char* exe_name);
SELVANE_API unsigned GetToolCount(const char* group);
}
