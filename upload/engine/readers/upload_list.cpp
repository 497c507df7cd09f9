/*
 * Turns a selection of upload files into the ordered groups to send. AddFromList splits the
 * selection and has Load reduce each file's header to a common set of fields; Build then sorts
 * those objects into groups in three passes: main files, texts, character sets. The passes share
 * the grouped mark on each object, which keeps a text or numbered character set from being placed
 * twice, while common items stay unmarked and are shared by several groups. Groups hold plain
 * pointers to the objects, so the info list must outlive them.
 */
#include "upload/engine/readers/upload_list.h"

#include <algorithm>

#include "platform/text.h"
#include "upload/engine/engine_box.h"
#include "upload/engine/engine_strings.h"
#include "upload/engine/readers/package_description.h"

namespace ulmar {
namespace {

constexpr char kBasicInterpreter[] = "BasicInterpreter";

bool IsSystemText(const CDlInfoObject& o, uint32_t id) {
    return o.GetType() == 100 && o.GetId() == id && platform::EqualsNoCase(o.GetName(), "System");
}

bool OneOf(short type, std::initializer_list<short> types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

}  // namespace

short CDlInfoObject::Load(std::string path) {
    // Only the last three characters are compared, in lower case, so "SETUP.EXE" is refused before
    // the file is opened.
    const std::string tail =
        platform::ToLowerAscii(path.size() >= 3 ? path.substr(path.size() - 3) : path);
    if (tail == "exe" || tail == "dll") return kRefused;
    InputFile file;
    if (!file.Open(path)) return kCannotOpen;
    CGenBetaHeader reader;
    const int read = reader.Read(file);
    file.Close();
    const int family = reader.GetKind();
    const LDR_GEN_OBJ_TY& gen = reader.GetGenHeader();
    const LDR_OBJ_GEN_1100_TYPE* gen1100 = reader.GetGenHeader1100();

    // A header-only object has no object record to look into, so all its fields come from the 1100
    // header and the switch on the type below is skipped.
    if (read == CGenBetaHeader::kRead && family == 2 && gen1100) {
        kind_ = kHeaderOnly;
        type_ = short(gen1100->flags);
        major_ = uint16_t(gen1100->a);
        minor_ = uint16_t(gen1100->b);
        build_ = uint16_t(gen1100->c);
        header_word_ = short(gen1100->kind);
        name_ = FieldText(gen1100->name);
        id_ = gen1100->v[0];
        charset_ = 0;
        description_.clear();
        grouped_ = system_software_ = false;
        path_ = std::move(path);
        return kLoaded;
    }
    if (read != CGenBetaHeader::kRead) return kRefused;

    kind_ = family == 3 ? short(kType108) : short(family);
    // The description ini files have their type and version in the 1100 header only.
    type_ = gen1100 ? short(gen1100->flags) : short(gen.object_type);
    major_ = uint16_t(gen1100 ? gen1100->a : gen.a);
    minor_ = uint16_t(gen1100 ? gen1100->b : gen.b);
    if (family == 1 && gen1100) build_ = uint16_t(gen1100->c);
    header_word_ = short(gen1100 ? gen1100->kind : gen.kind);
    const std::string header_name = gen1100 ? FieldText(gen1100->name) : FieldText(gen.name);

    const ObjRecord& record = reader.GetObjRecord();
    const ObjRecord1100* record1100 = reader.GetObjRecord1100();
    // A text's own record names the application it belongs to, and that name is what PlaceTexts
    // later compares with the main file's. The header's name therefore becomes the description.
    // The identifier is `e` unless that is 0, then `b`: e = 0 and b = 12 give 12.
    auto text_fields = [&](const auto& text) {
        name_ = FieldText(text.name);
        id_ = text.e != 0 ? text.e : uint32_t(text.b);
        charset_ = text.f;
        description_ = header_name;
    };
    switch (type_) {
        case 0:
            // get_if yields null when the record holds another type; the fields then keep their
            // initial values.
            if (const auto* text = std::get_if<LDR_OBJ_TEXT_TY>(&record)) text_fields(*text);
            break;
        case 100:
            if (record1100)
                if (const auto* text = std::get_if<LDR_OBJ_TEXT_1100_TYPE>(record1100))
                    text_fields(*text);
            break;
        case 1:
            id_ = 0;
            if (const auto* set = std::get_if<LDR_OBJ_CHRSET_TY>(&record))
                charset_ = uint8_t(set->a & 0xFF);
            description_ = header_name;
            break;
        case 101:
            name_ = header_name;
            id_ = 0;
            if (record1100)
                if (const auto* set = std::get_if<LDR_OBJ_CHRSET_1100_TYPE>(record1100))
                    charset_ = uint8_t(set->a & 0xFF);
            description_.clear();
            break;
        case 2:
        case 3:
        case 4:
        case 6:
            name_ = header_name;
            id_ = gen.v[2];
            charset_ = 0;
            description_.clear();
            system_software_ = type_ == 6;
            break;
        case 5: {
            name_ = header_name;
            id_ = 0;
            charset_ = 0;
            description_.clear();
            system_software_ = true;
            // The ninth character from the end of the path ("...sNNNN.bin") marks the boards of
            // the small classes.
            const char c = path.size() >= 9 ? path[path.size() - 9] : '\0';
            board_ = c == 's' || c == 'S';
            break;
        }
        case 104:
        case 108:
            id_ = 0;
            charset_ = 0;
            description_.clear();
            system_software_ = true;
            break;
        case 107:
            name_ = header_name;
            id_ = 0;
            charset_ = 0;
            if (record1100)
                if (const auto* text = std::get_if<LDR_OBJ_TEXT_1100_TYPE>(record1100))
                    description_ = FieldText(text->text2);
            break;
        default:  // 102, 103, 105, 106, 109, 110, 111
            name_ = header_name;
            id_ = 0;
            charset_ = 0;
            description_.clear();
            break;
    }
    grouped_ = false;
    // The path is moved only here because type 5 above still reads a character from it.
    path_ = std::move(path);
    return kLoaded;
}

int CDlInfoList::CountItems(const std::string& list) {
    const auto n = std::count(list.begin(), list.end(), '>');
    return n == 0 ? 1 : int(n);
}

std::string CDlInfoList::GetItem(const std::string& list, int n) {
    const size_t first = list.find('>');
    if (first == std::string::npos) return list;
    std::string item = list.substr(0, first) + "/";
    size_t at = first;
    // For "folder>a.bin>b.bin" and n = 2, the search goes from the first '>' at 6 to the second at
    // 12, and the result is "folder/b.bin".
    for (int i = 1; i < n && at != std::string::npos; ++i) at = list.find('>', at + 1);
    if (at == std::string::npos) return item;
    const size_t end = list.find('>', at + 1);
    return item + list.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

short CDlInfoList::AddFromList(const std::string& list) {
    const int count = CountItems(list);
    for (int n = 1; n <= count; ++n) {
        // Each file gets a fresh object because Load sets only the fields its type uses and relies
        // on the initial values for the rest.
        auto object = std::make_unique<CDlInfoObject>();
        if (const short result = object->Load(GetItem(list, n))) return result;
        Append(std::move(object));
    }
    return 0;
}

short CDlFileGroup::GetKind() const {
    if (main) return main->GetKind();
    // Without a main file the kind comes from a text, which lets PlaceFonts give character sets to
    // a group made of a text alone. A group holding only a font yields kNone and so attracts no
    // others.
    for (const CDlInfoObject* t : text)
        if (t) return t->GetKind();
    return CDlInfoObject::kNone;
}

CDlFileGroup& CDlFileList::Append(CDlFileGroup group) {
    // Each group lives in its own allocation, so references and m_pBasicInterpreterGroup stay
    // valid while more groups are added at either end.
    groups_.push_back(std::make_unique<CDlFileGroup>(group));
    return *groups_.back();
}

CDlFileGroup& CDlFileList::Prepend(CDlFileGroup group) {
    groups_.push_front(std::make_unique<CDlFileGroup>(group));
    return *groups_.front();
}

int CDlFileList::Build(CDlInfoList& files) {
    // 1. Main files, and the system text 2000 at the front.
    for (size_t i = 0; i < files.size(); ++i) {
        CDlInfoObject& o = files[i];
        const short type = o.GetType();
        if (OneOf(type, {211, 204, 105, 202})) {
            // `main` is set through the returned reference, after the empty group is already in
            // the list.
            Append({}).main = &o;  // not marked
        } else if (IsSystemText(o, 2000)) {
            Prepend({}).text[0] = &o;
            o.SetGrouped();
        } else if (OneOf(type, {2, 3, 4, 5, 6, 102, 103, 106, 107, 109, 111})) {
            CDlFileGroup& group = Append({});
            group.main = &o;
            if ((type == 2 || type == 102) && o.GetName() == kBasicInterpreter)
                m_pBasicInterpreterGroup = &group;
            o.SetGrouped();
        }
    }
    // The order matters: texts are matched against main files that already have groups, and
    // character sets also go to the groups that PlaceTexts makes for leftover texts.
    if (!PlaceTexts(files)) return 0;
    if (!PlaceFonts(files)) return 0;
    return 1;
}

void CDlFileList::AppendEach(CDlInfoList& files, short type, bool as_font) {
    for (size_t i = 0; i < files.size(); ++i)
        if (files[i].GetType() == type) {
            CDlFileGroup& group = Append({});
            (as_font ? group.font[0] : group.text[0]) = &files[i];
            files[i].SetGrouped();
        }
}

bool CDlFileList::PlaceTexts(CDlInfoList& files) {
    // With no main file and no system text 2000 there is nothing to attach to, so each type 0 text
    // becomes a group of its own, in file order.
    if (groups_.empty()) {
        AppendEach(files, 0, false);
        return true;
    }
    // 2. Texts of the groups there are now.
    const size_t count = groups_.size();
    auto it = groups_.begin();
    for (size_t g = 0; g < count; ++g, ++it) {
        CDlFileGroup& group = **it;
        const short main_type = group.main ? group.main->GetType() : -1;
        int texts = 0;
        for (size_t i = 0; i < files.size(); ++i) {
            CDlInfoObject& o = files[i];
            // The system's common text goes with every group but a configuration's; a text the
            // group's own application brings as its second replaces it, and the other way round.
            if (IsSystemText(o, 4000)) {
                // The object is not marked as grouped, so the same text can go into the next group
                // too.
                if (main_type != 107) group.text[1] = &o;
                continue;
            }
            if (!group.main) continue;
            const short type = o.GetType();
            // Apart from type 107, a text already grouped is passed over, so it goes to one
            // application only. Types 102 and 103 take texts of type 100 and descriptions of type
            // 110; types 2 and 3 take texts of type 0.
            const bool candidate =
                (main_type == 107 && type == 100) ||
                ((main_type == 102 || main_type == 103) && !o.IsGrouped() &&
                 (type == 100 || type == 110)) ||
                ((main_type == 2 || main_type == 3) && !o.IsGrouped() && type == 0);
            if (!candidate) continue;
            // A configuration ignores names of its own and takes the text called "Definition". The
            // grouped mark is not looked at here, so several configurations can share that text;
            // if there are several such texts, the last one stays.
            if (main_type == 107) {
                if (o.GetId() != 2000 && o.GetName() == "Definition") {
                    group.text[0] = &o;
                    o.SetGrouped();
                }
                continue;
            }
            if (!platform::EqualsNoCase(o.GetName(), group.main->GetName())) continue;
            const uint32_t main_id = group.main->GetId();
            // Identifier 0 in the main file switches off the identifier check, which is the case
            // for types 102 and 103 because Load sets theirs to 0. Versions must still agree: a
            // 2.10 application with a 2.11 text of the same name ends the build.
            if ((main_id != 0 && o.GetId() != main_id) ||
                o.GetMinorVersion() != group.main->GetMinorVersion() ||
                o.GetMajorVersion() != group.main->GetMajorVersion()) {
                EngineBox(IDS_TEXT_VERSION_MISMATCH);
                return false;
            }
            if (type == 110) {
                group.extra = &o;
            } else {
                // `texts` counts only the application's own texts, not the common text in slot 1,
                // so three fit and the fourth is refused.
                if (texts == 3) {
                    EngineBox(IDS_TOO_MANY_TEXTS);
                    return false;
                }
                group.text[texts++] = &o;
            }
            o.SetGrouped();
        }
    }
    // Texts of type 0 that matched no application go alone. Each is put at the front, so leftovers
    // a and b end up as b, a.
    for (size_t i = 0; i < files.size(); ++i)
        if (files[i].GetType() == 0 && !files[i].IsGrouped()) {
            Prepend({}).text[0] = &files[i];
            files[i].SetGrouped();
        }
    return true;
}

bool CDlFileList::PlaceFonts(CDlInfoList& files) {
    if (groups_.empty()) {
        AppendEach(files, 1, true);
        return true;
    }
    // 3. Character sets of the groups there are now: a common set (number 0) goes with every
    // group of its kind, a numbered one is a group of its own at the front.
    const size_t count = groups_.size();
    auto it = groups_.begin();
    // Prepend may add groups while this loop runs. A list iterator stays valid then, and `count`
    // was taken before, so the new groups at the front are not visited.
    for (size_t g = 0; g < count; ++g, ++it) {
        CDlFileGroup& group = **it;
        const short kind = group.GetKind();
        int fonts = 0;
        for (size_t i = 0; i < files.size(); ++i) {
            CDlInfoObject& o = files[i];
            if (o.IsGrouped()) continue;
            // Classic groups take sets of type 1 and groups of the 1100 series take type 101;
            // groups of any other kind get none.
            const bool candidate = (o.GetType() == 1 && kind == CDlInfoObject::kClassic) ||
                                   (o.GetType() == 101 && kind == CDlInfoObject::kSeries1100);
            if (!candidate) continue;
            if (o.GetCharSet() == 0) {
                if (fonts == 3) {
                    EngineBox(IDS_TOO_MANY_FONTS);
                    return false;
                }
                // A common set is left unmarked so that every later group of the same kind
                // receives it as well.
                group.font[fonts++] = &o;
            } else {
                Prepend({}).font[0] = &o;
                // The mark stops the next group of this kind from making a second group for the
                // same numbered set.
                o.SetGrouped();
            }
        }
    }
    return true;
}

}  // namespace ulmar
