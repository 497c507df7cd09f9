// Random upload files, up to four of them, read into an upload list and grouped: the input is
// cut at each "\n--\n" into files, each named by its first byte as one kind of upload file.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "upload/engine/fuzz/fuzz_file.h"
#include "upload/engine/readers/upload_list.h"

namespace {

// Answers every box at once, keeping nothing.
class SilentBoxes : public platform::MessageBoxBackend {
public:
    int Show(const platform::MessageBoxRequest& request) override {
        return platform::DefaultAnswer(request.type);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SilentBoxes boxes;
    static const bool installed = (platform::SetMessageBoxBackend(&boxes), true);
    (void)installed;
    static const char* const kNames[] = {"a.bin", "b.bin", "PARAM1.PAR", "prog.app", "s_s0001.bin"};
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    for (size_t at = 0; parts.size() < 4;) {
        const size_t cut = input.find("\n--\n", at);
        parts.push_back(input.substr(at, cut == std::string::npos ? cut : cut - at));
        if (cut == std::string::npos) break;
        at = cut + 4;
    }
    std::string folder, list;
    std::vector<std::string> paths;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].empty()) continue;
        const std::string name = std::to_string(i) + kNames[uint8_t(parts[i][0]) % 5];
        const std::string path = ulmar::fuzz::WriteInput(
            reinterpret_cast<const uint8_t*>(parts[i].data() + 1), parts[i].size() - 1, name);
        folder = path.substr(0, path.rfind('/'));
        list += ">" + name;
        paths.push_back(path);
    }
    if (paths.empty()) return 0;
    ulmar::CDlInfoList files;
    files.AddFromList(folder + list);
    ulmar::CDlFileList groups;
    groups.Build(files);
    // Every object a group names belongs to the list.
    for (const auto& g : groups.groups()) {
        for (const ulmar::CDlInfoObject* o : {g->main, g->text[0], g->text[1], g->text[2],
                                              g->font[0], g->font[1], g->font[2], g->extra}) {
            bool found = o == nullptr;
            for (size_t i = 0; i < files.size() && !found; ++i) found = &files[i] == o;
            if (!found) __builtin_trap();
        }
    }
    for (const std::string& p : paths) std::remove(p.c_str());
    return 0;
}
