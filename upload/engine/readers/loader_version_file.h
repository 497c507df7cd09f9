#pragma once
// A loader file of object type 220 with its three tables of version records: the versions it
// holds, and the two lists against which the upload program checks that the file suits the
// connected instrument. The table entries are stored byte-wise complemented.
#include <string>
#include <vector>

namespace ulmar {

class CS19File {
public:
    // Reads the file at once; IsLoaded tells whether its tables were read.
    explicit CS19File(const std::string& path);

    bool IsLoaded() const { return loaded_; }
    int GetMajor() const { return major_; }
    int GetMinor() const { return minor_; }
    int GetBuild() const { return build_; }
    std::string GetName() const { return name_; }
    const std::string& GetPath() const { return path_; }
    const std::string& GetBuildText() const { return build_text_; }

    std::string GetVersionList() const;
    // Plain, case-sensitive substring search in the table's entries joined by ",".
    bool MatchesSecondTable(const std::string& text) const;
    bool MatchesThirdTable(const std::string& text) const;

private:
    void Load(const std::string& path);

    bool all_second_ = false;
    bool all_third_ = false;
    bool loaded_ = false;
    int major_ = 0;
    int minor_ = 0;
    int build_ = 0;
    std::string name_;
    std::string path_;
    std::string build_text_;
    std::vector<std::string> first_;
    std::vector<std::string> second_;
    std::vector<std::string> third_;
};

}  // namespace ulmar
