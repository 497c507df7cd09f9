#pragma once
// The upload list: one CDlInfoObject per chosen upload file (what its header says it is), the
// files of one selection in order (CDlInfoList), and the groups the remote-call engine sends as
// one unit each (CDlFileList of CDlFileGroup): a main file with up to three texts, three
// character sets and an application description.
//
// A selection names a folder, then each file preceded by '>' ("folder>a.bin>b.bin"); without
// '>' it is one path. On this platform the folder and the name are joined with '/'.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace ulmar {

class CDlInfoObject {
public:
    enum : short { kLoaded = 0, kRefused = 2, kCannotOpen = 3 };
    // Header kinds: 0 general header, 1 the 1100 series, 2 header-only object (system-loader
    // family), 4 the 1100 series with type 108, 100 nothing read.
    enum : short { kClassic = 0, kSeries1100 = 1, kHeaderOnly = 2, kType108 = 4, kNone = 100 };

    // Reads the header of `path` and takes the fields of its type. 0 read, 2 refused (an
    // "exe" or "dll" file, a header the reader does not know, a limit of the format passed),
    // 3 the file cannot be opened. For a new object only.
    short Load(std::string path);

    short GetKind() const { return kind_; }
    short GetType() const { return type_; }
    const std::string& GetName() const { return name_; }
    const std::string& GetNameRef() const { return name_; }
    const std::string& GetPath() const { return path_; }
    unsigned short GetMajorVersion() const { return major_; }
    unsigned short GetMinorVersion() const { return minor_; }
    unsigned short GetBuildVersion() const { return build_; }
    // The first 16-bit word of the file: where the object's data begins.
    short GetHeaderWord() const { return header_word_; }
    uint32_t GetId() const { return id_; }
    uint8_t GetCharSet() const { return charset_; }
    const std::string& GetDescription() const { return description_; }
    bool GetBoardFlag() const { return board_; }
    bool IsSystemSoftware() const { return system_software_; }
    bool IsGrouped() const { return grouped_; }
    void SetGrouped() { grouped_ = true; }
    // major × 100 + minor, comparable with an instrument's system version.
    int Version() const { return major_ * 100 + minor_; }

private:
    short kind_ = kNone;
    std::string path_;
    short type_ = 7;
    std::string name_;
    unsigned short major_ = 0;
    unsigned short minor_ = 0;
    unsigned short build_ = 0;
    short header_word_ = 0;
    uint32_t id_ = 0;
    uint8_t charset_ = 0;
    std::string description_;
    bool grouped_ = false;
    bool system_software_ = false;
    bool board_ = false;
};

// The files of one selection, in its order; owns them.
class CDlInfoList {
public:
    // Loads and appends every file of `list`; 0, or the result of the first file that fails
    // (that one is not appended, the files before it stay).
    short AddFromList(const std::string& list);
    // The number of '>' in `list`, or 1 when it holds none.
    static int CountItems(const std::string& list);
    // Item `n` (from 1): the whole text without '>'; else the folder, '/', and the n-th name
    // (the folder and '/' alone when there are fewer names).
    static std::string GetItem(const std::string& list, int n);

    size_t size() const { return objects_.size(); }
    bool empty() const { return objects_.empty(); }
    CDlInfoObject& operator[](size_t i) { return *objects_[i]; }
    const CDlInfoObject& operator[](size_t i) const { return *objects_[i]; }
    void Append(std::unique_ptr<CDlInfoObject> object) { objects_.push_back(std::move(object)); }

private:
    std::vector<std::unique_ptr<CDlInfoObject>> objects_;
};

// What goes as one unit; the objects belong to the info list.
struct CDlFileGroup {
    CDlInfoObject* main = nullptr;
    CDlInfoObject* text[3] = {};
    CDlInfoObject* font[3] = {};
    CDlInfoObject* extra = nullptr;  // the application description (type 110)

    // The kind of the main file, else of the first text present, else 100.
    short GetKind() const;
};

// The groups of one selection, in sending order; owns the groups, not the objects.
class CDlFileList {
public:
    using Groups = std::list<std::unique_ptr<CDlFileGroup>>;

    // Builds the groups from `files` (not grouped before, on an empty list): 1 built; 0 refused
    // after a box (a text whose identifier or version does not match its application, a fourth
    // text of one application, a fourth common character set of one group). The groups made
    // until then stay.
    int Build(CDlInfoList& files);

    Groups& groups() { return groups_; }
    const Groups& groups() const { return groups_; }
    // The group whose main file is the Tarnbasic interpreter ("BasicInterpreter").
    CDlFileGroup* m_pBasicInterpreterGroup = nullptr;

private:
    CDlFileGroup& Append(CDlFileGroup group);
    CDlFileGroup& Prepend(CDlFileGroup group);
    bool PlaceTexts(CDlInfoList& files);
    bool PlaceFonts(CDlInfoList& files);

    Groups groups_;
};

}  // namespace ulmar
