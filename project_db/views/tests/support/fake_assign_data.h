#pragma once
// The data of an assignment as a plug-in that holds it would hand it over: the folders of
// each kind of raw data, the description of coordinates and the settings of an ASCII import.
#include <map>
#include <string>
#include <vector>

#include "project_db/views/core/assign_data.h"

namespace merrow_views::testing {

class FakeAssignData : public IAssignData {
public:
    int GetFolderCount(int kind) override { return int(folders[kind].size()); }
    const char* GetFolder(int kind, int index) override {
        const auto& list = folders[kind];
        return index >= 0 && size_t(index) < list.size() ? list[size_t(index)].c_str() : nullptr;
    }
    const _COORDDESCRIPTION* GetCoordDescription() override {
        return has_description ? &description : nullptr;
    }
    const _ASCIIIMPORTSETTINGS* GetImportSettings() override {
        return has_settings ? &settings : nullptr;
    }

    std::map<int, std::vector<std::string>> folders;  // by kind
    _COORDDESCRIPTION description;
    bool has_description = true;
    _ASCIIIMPORTSETTINGS settings;
    bool has_settings = true;
};

}  // namespace merrow_views::testing
