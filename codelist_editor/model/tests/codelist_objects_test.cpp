// The code-list objects: list operations, look-ups, states, defaults and clones.
#include <gtest/gtest.h>

#include <clocale>

#include "codelist_editor/model/codelist_enums.h"
#include "codelist_editor/model/codelist_helpers.h"
#include "codelist_editor/model/codelist_objects.h"

namespace kelmo {
namespace {

// Stands in for the owner that the objects ask for the template id and for their starting types.
// The fields are open so that a test can change an answer midway. The objects are given its
// address, so each test declares it before them and it outlives them.
struct FakeOwner : CCLModelOwner {
    uint16_t templateId = 7;
    int objectType = CL_OBJ_POINT;
    int attrType = CL_ATTR_MANDATORY;
    int valueType = CL_VT_INTEGER;
    int valueRegion = CL_VR_RANGE;
    uint16_t GetTemplateId() const override { return templateId; }
    int GetCodeObjectType() const override { return objectType; }
    int GetAttrType() const override { return attrType; }
    int GetAttrValueType() const override { return valueType; }
    int GetAttrValueRegion() const override { return valueRegion; }
};

// This constructor does not take the owner's defaults, so the kind stays at -1 until a test sets
// it.
std::unique_ptr<CCLAttribute> Attr(FakeOwner& o, const char* name) {
    return std::make_unique<CCLAttribute>(&o, name, -1);
}

// Joins the names without a separator. With names of one letter the result shows the order
// directly, for example "dbe".
std::string Names(const CCLCode& code) {
    std::string names;
    for (int i = 0; i < code.GetAttributeCount(); ++i) names += code.GetAttribute(i)->GetName();
    return names;
}

TEST(KelmoObjects, Defaults) {
    FakeOwner owner;
    const CCLCode code(&owner);
    EXPECT_EQ(code.GetObjectType(), "Point");
    EXPECT_EQ(code.GetState(), CL_STATE_NEW);
    EXPECT_EQ(code.GetId(), -1);
    // 9 is no known object type, so the text is empty. The longer constructor asks the owner too,
    // as the result shows.
    owner.objectType = 9;
    EXPECT_EQ(CCLCode(&owner, "C1", "About", 4, CL_STATE_UNCHANGED).GetObjectType(), "");

    // Built from the owner alone, an attribute takes kind, value type and region from it. Its
    // default text is "None", which reads as the number 1.
    const CCLAttribute attr(&owner);
    EXPECT_EQ(attr.GetKind(), CL_ATTR_MANDATORY);
    EXPECT_EQ(attr.GetValueType(), CL_VT_INTEGER);
    EXPECT_EQ(attr.GetValueRegion(), CL_VR_RANGE);
    EXPECT_EQ(attr.GetDefault(), "None");
    EXPECT_EQ(attr.GetDefaultNumber(), 1.0);
    // With a name and an id given, the owner's kind is not applied and the default text is empty.
    const CCLAttribute bare(&owner, "A", 3);
    EXPECT_EQ(bare.GetKind(), -1);
    EXPECT_EQ(bare.GetDefault(), "");
}

TEST(KelmoObjects, ReplaceAttributeKeepsOrderAndHandsBackTheOld) {
    // The rows replace the first, the middle and the last element, since the new one must land in
    // exactly that position.
    struct {
        const char* before;
        int replaced;  // index of the one replaced by "b"
        const char* after;
    } cases[] = {{"ade", 0, "bde"}, {"dae", 1, "dbe"}, {"dea", 2, "deb"}};
    for (const auto& c : cases) {
        FakeOwner owner;
        CCLCode code(&owner);
        for (const char* n = c.before; *n; ++n)
            code.AddAttribute(Attr(owner, std::string(1, *n).c_str()));
        // A new code starts in the state NEW, so it is set to unchanged first to make the effect
        // of the replacement visible.
        code.SetState(CL_STATE_UNCHANGED);
        // Stays valid after the call because ownership of the old attribute passes to `removed`
        // and it is not destroyed.
        const CCLAttribute* old = code.GetAttribute(c.replaced);
        auto removed = code.ReplaceAttribute(old, Attr(owner, "b"));
        ASSERT_EQ(removed.get(), old);
        EXPECT_EQ(Names(code), c.after);
        EXPECT_EQ(code.GetState(), CL_STATE_CHANGED);
    }
}

// Replacing an element that is not in the list keeps the list and the new element intact, also
// when the list holds a single other element (it would otherwise be dropped unseen).
TEST(KelmoObjects, ReplaceOfAMissingElementChangesNothing) {
    FakeOwner owner;
    for (int count : {0, 1, 3}) {
        CCLCode code(&owner);
        for (int i = 0; i < count; ++i) code.AddAttribute(Attr(owner, "c"));
        const auto stranger = Attr(owner, "a");
        auto b = Attr(owner, "b");
        // std::move alone moves nothing. The pointer is still set afterwards only because the
        // method takes it by reference and empties it on success; taken by value, the new
        // attribute would be destroyed when the call ends.
        EXPECT_EQ(code.ReplaceAttribute(stranger.get(), std::move(b)), nullptr);
        ASSERT_NE(b, nullptr) << count;
        EXPECT_EQ(code.GetAttributeCount(), count);
        EXPECT_EQ(Names(code), std::string(size_t(count), 'c'));
    }
}

TEST(KelmoObjects, ListOperations) {
    FakeOwner owner;
    CCLLayer layer(&owner, "L", -1);
    auto c1 = std::make_unique<CCLCode>(&owner, "C1", "", -1, CL_STATE_NEW);
    // Kept as the anchor for later calls. It stays usable because the code belongs first to the
    // layer and, after the removal, to `removed`.
    CCLCode* first = c1.get();
    ASSERT_TRUE(layer.AddCode(std::move(c1)));
    const CCLCode outsider(&owner);

    auto c2 = std::make_unique<CCLCode>(&owner, "C2", "", -1, CL_STATE_NEW);
    // An anchor that is not in this layer makes the insertion fail, and it does not fall back to
    // appending.
    EXPECT_FALSE(layer.InsertCode(std::move(c2), &outsider));
    ASSERT_NE(c2, nullptr);  // still the caller's
    EXPECT_EQ(layer.GetCodeCount(), 1);
    // A null anchor appends. The same c2 can be passed again because the refused call left it with
    // the caller.
    EXPECT_TRUE(layer.InsertCode(std::move(c2), nullptr));
    EXPECT_EQ(layer.GetCode(1)->GetCode(), "C2");
    // A valid anchor means "insert before it", so the order becomes C0, C1, C2.
    EXPECT_TRUE(layer.InsertCode(std::make_unique<CCLCode>(&owner, "C0", "", -1, 1), first));
    EXPECT_EQ(layer.GetCode(0)->GetCode(), "C0");
    EXPECT_EQ(layer.GetCode(1), first);

    // There are three codes now, so 3 is the first index past the end. An index out of range gives
    // null on either side, and so does any index in an empty layer.
    EXPECT_EQ(layer.GetCode(3), nullptr);
    EXPECT_EQ(layer.GetCode(-1), nullptr);
    EXPECT_EQ(CCLLayer(&owner).GetCode(0), nullptr);

    EXPECT_EQ(layer.RemoveCode(&outsider), nullptr);
    auto removed = layer.RemoveCode(first);
    EXPECT_EQ(removed.get(), first);
    EXPECT_EQ(layer.GetCodeCount(), 2);

    CCLCode code(&owner);
    code.AddAttribute(Attr(owner, "x"));
    EXPECT_EQ(code.GetAttribute(code.GetAttributeCount()), nullptr);
    // Set after adding, so that the next checks show the difference: a removal that finds nothing
    // leaves the state alone, and a successful one marks the code as changed.
    code.SetState(CL_STATE_UNCHANGED);
    const auto stranger = Attr(owner, "y");
    EXPECT_EQ(code.RemoveAttribute(stranger.get()), nullptr);
    EXPECT_EQ(code.GetState(), CL_STATE_UNCHANGED);
    EXPECT_NE(code.RemoveAttribute(code.GetAttribute(0)), nullptr);
    EXPECT_EQ(code.GetState(), CL_STATE_CHANGED);
}

TEST(KelmoObjects, FindIgnoresCaseAndTheLastWins) {
    FakeOwner owner;
    CCLCodelist list(&owner, "List", -1, CL_STATE_NEW, 0.0, "", "");
    list.AddLayer(std::make_unique<CCLLayer>(&owner, "Trees", 1));
    // Two layers whose names differ only in case can both be added, and the look-up then has to
    // choose between them.
    list.AddLayer(std::make_unique<CCLLayer>(&owner, "trees", 2));
    EXPECT_EQ(list.FindLayer("TREES")->GetId(), 2);
    EXPECT_EQ(list.FindLayer("Bush"), nullptr);

    list.GetLayer(0)->AddCode(std::make_unique<CCLCode>(&owner, "Oak", "first", 10, 1));
    list.GetLayer(1)->AddCode(std::make_unique<CCLCode>(&owner, "OAK", "second", 11, 1));
    list.GetLayer(1)->AddCode(std::make_unique<CCLCode>(&owner, "oak", "third", 12, 1));
    // Layers are searched in order, so the match in layer 0 wins over both codes in layer 1.
    // Within layer 1 the later of "OAK" and "oak" wins, which gives 12.
    EXPECT_EQ(list.FindCode("oAk")->GetId(), 10);  // over the list: the first
    EXPECT_EQ(list.FindLayerOfCode("oak"), list.GetLayer(0));
    EXPECT_EQ(list.GetLayer(1)->FindCode("Oak")->GetId(), 12);  // within a layer: the last
    EXPECT_EQ(list.FindCode("Elm"), nullptr);
    EXPECT_EQ(list.FindLayerOfCode("Elm"), nullptr);

    CCLCode code(&owner);
    code.AddAttribute(Attr(owner, "Height"));
    code.AddAttribute(Attr(owner, "HEIGHT"));
    EXPECT_EQ(code.FindAttribute("height"), code.GetAttribute(1));
    EXPECT_EQ(code.FindAttribute("Width"), nullptr);
}

TEST(KelmoObjects, ShortcutFree) {
    FakeOwner owner;
    CCLCodelist list(&owner, "List", -1, CL_STATE_NEW, 0.0, "", "");
    list.AddLayer(std::make_unique<CCLLayer>(&owner, "L", -1));
    auto code = std::make_unique<CCLCode>(&owner, "C", "", -1, 1);
    code->SetShortcutNumber(7);
    EXPECT_EQ(code->GetShortcut(), "7");
    list.GetLayer(0)->AddCode(std::move(code));
    auto wide = std::make_unique<CCLCode>(&owner, "D", "", -1, 1);
    // 65548 is cut to its low 16 bits, which leaves 12.
    wide->SetShortcutNumber(65536 + 12);  // low 16 bits
    EXPECT_EQ(wide->GetShortcut(), "12");
    list.GetLayer(0)->AddCode(std::move(wide));
    // Shortcuts 7 and 12 are taken. Texts are compared as numbers, so "07" and " 7 " clash with 7,
    // while "17" and "7a" do not. The rows fit a reading in which a leading zero means octal:
    // "012" is then 10, which no code here uses.
    struct {
        const char* text;
        bool free;
    } cases[] = {{"", true},   {"7", false},  {"07", false}, {" 7 ", false}, {"8", true},
                 {"17", true}, {"12", false}, {"012", true}, {"7a", true}};
    for (const auto& c : cases) EXPECT_EQ(list.IsShortcutFree(c.text), c.free) << c.text;
}

TEST(KelmoObjects, CodelistStateAndName) {
    FakeOwner owner;
    CCLCodelist list(&owner, "Old", 5, CL_STATE_NEW, 0.0, "me", "/f");
    // A date of 0.0 is kept as given. Only the -1.0 further down stands for the current time.
    EXPECT_EQ(list.GetModified(), 0.0);
    EXPECT_EQ(list.GetTemplateId(), 7);
    // The name does change, but the flag records a rename only for a list that is no longer new.
    list.SetName("Other");  // a new list: no rename to record
    EXPECT_FALSE(list.GetNameChanged());
    EXPECT_EQ(list.MarkModified(), CL_STATE_NEW);
    EXPECT_EQ(list.GetState(), CL_STATE_NEW);

    list.SetState(CL_STATE_UNCHANGED);
    list.SetName("OTHER");  // case only
    EXPECT_FALSE(list.GetNameChanged());
    list.SetName("Third");
    EXPECT_TRUE(list.GetNameChanged());
    EXPECT_EQ(list.GetName(), "Third");
    // MarkModified returns the state from before the call, hence unchanged first and changed the
    // second time. A new list stays new.
    EXPECT_EQ(list.MarkModified(), CL_STATE_UNCHANGED);
    EXPECT_EQ(list.MarkModified(), CL_STATE_CHANGED);
    EXPECT_EQ(list.GetState(), CL_STATE_CHANGED);
    // Returning to unchanged also clears the record of the rename.
    list.SetState(CL_STATE_UNCHANGED);
    EXPECT_FALSE(list.GetNameChanged());

    // The clock is read before and after the construction, so the check holds even if the time
    // moves on in between.
    const double before = CTimeToMJD(std::time(nullptr));
    const CCLCodelist now(&owner, "N", -1, CL_STATE_NEW, -1.0, "", "");
    EXPECT_GE(now.GetModified(), before);
    EXPECT_LE(now.GetModified(), CTimeToMJD(std::time(nullptr)));
}

TEST(KelmoObjects, RealValuesAndDefaults) {
    FakeOwner owner;
    CCLAttribute real(&owner, "R", -1);
    // The type has to be set before the texts, because SetDefault and SetValues normalise them
    // according to the type in force.
    real.SetValueType(CL_VT_REAL);
    real.SetValueRegion(CL_VR_RANGE);
    real.SetDefault("12.50");
    EXPECT_EQ(real.GetDefault(), "12.5");
    real.SetValues("0.10 0.20");
    EXPECT_EQ(real.GetValues(), ".1 .2");
    EXPECT_DOUBLE_EQ(real.GetDefaultNumber(), 12.5);
    // The number is written with 15 significant digits and then loses its leading zero.
    real.SetDefaultNumber(2.0 / 3.0);
    EXPECT_EQ(real.GetDefault(), ".666666666666667");
    real.SetDefaultNumber(3.0);
    EXPECT_EQ(real.GetDefault(), "3");

    // Numbers ignore the program's locale.
    const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // Under the German setting the C library's own formatting would write "2,25". setlocale
    // returns null where that locale is not installed, and the checks then run under the unchanged
    // one.
    real.SetDefaultNumber(2.25);
    EXPECT_EQ(real.GetDefault(), "2.25");
    EXPECT_DOUBLE_EQ(real.GetDefaultNumber(), 2.25);
    // The locale applies to the whole process and would otherwise carry over into later tests.
    if (old) std::setlocale(LC_NUMERIC, "C");

    CCLAttribute text(&owner, "T", -1);
    text.SetValueType(CL_VT_CHARACTER);
    text.SetValueRegion(CL_VR_CHOICE_LIST);
    text.SetDefault("12.50");
    EXPECT_EQ(text.GetDefault(), "12.50");  // only Real is normalised
}

TEST(KelmoObjects, DefaultNumber) {
    FakeOwner owner;
    // In a choice list the number is a position counted from 1, not the value: "30" in "10 20 30"
    // is 3. A default not found there, also for its case, reads as 1. Setting cuts fractions
    // towards zero, so 2.9 picks the second entry and -2.7 becomes "-2". Positions 0 and 4 of
    // three, an integer too large to hold, and a range without limits leave the default as it was.
    struct {
        int type, region;
        const char* values;
        const char* start;
        double number;  // GetDefaultNumber of `start`
        double set;     // given to SetDefaultNumber
        const char* after;
    } cases[] = {
        {CL_VT_CHARACTER, CL_VR_CHOICE_LIST, "red green blue", "green", 2.0, 3, "blue"},
        {CL_VT_CHARACTER, CL_VR_CHOICE_LIST, "red green blue", "green", 2.0, 4, "green"},
        {CL_VT_CHARACTER, CL_VR_CHOICE_LIST, "red green blue", "green", 2.0, 0, "green"},
        {CL_VT_CHARACTER, CL_VR_CHOICE_LIST, "red green blue", "Green", 1.0, 1, "red"},
        {CL_VT_CHARACTER, CL_VR_CHOICE_LIST, "red green blue", "None", 1.0, 2.9, "green"},
        {CL_VT_INTEGER, CL_VR_CHOICE_LIST, "10 20 30", "30", 3.0, 1, "10"},
        {CL_VT_INTEGER, CL_VR_NONE, "", "5", 5.0, -2.7, "-2"},
        {CL_VT_INTEGER, CL_VR_RANGE, "1 9", "5", 5.0, 8.9, "8"},
        {CL_VT_INTEGER, CL_VR_RANGE, "", "5", 5.0, 8, "5"},  // a range without limits
        {CL_VT_INTEGER, CL_VR_NONE, "", "5", 5.0, 1e300, "5"},
        {CL_VT_REAL, CL_VR_NONE, "", "1.5", 1.5, 1e20, "1e+20"},
    };
    for (const auto& c : cases) {
        CCLAttribute a(&owner, "A", -1);
        a.SetValueType(c.type);
        a.SetValueRegion(c.region);
        a.SetValues(c.values);
        a.SetDefault(c.start);
        // Read before SetDefaultNumber, which may overwrite the text this number is derived from.
        EXPECT_DOUBLE_EQ(a.GetDefaultNumber(), c.number) << c.values << " " << c.start;
        a.SetDefaultNumber(c.set);
        EXPECT_EQ(a.GetDefault(), c.after) << c.values << " " << c.set;
    }
}

TEST(KelmoObjects, Clones) {
    FakeOwner owner;
    // State, date, author and folder are given values that differ from those expected in the
    // clone, so a plain copy of these fields would be noticed.
    CCLCodelist list(&owner, "List", 99, CL_STATE_UNCHANGED, 100.0, "me", "/lists");
    list.AddLayer(std::make_unique<CCLLayer>(&owner, "L", 3));
    auto code = std::make_unique<CCLCode>(&owner, "C", "About", 4, CL_STATE_UNCHANGED);
    code->SetObjectType("Polygon");
    code->SetShortcut("5");
    auto attr = std::make_unique<CCLAttribute>(&owner, "A", 6);
    attr->SetKind(CL_ATTR_FIXED);
    attr->SetValueType(CL_VT_REAL);
    attr->SetValueRegion(CL_VR_CHOICE_LIST);
    attr->SetValues("1.5 2.5");
    attr->SetDefault("2.5");
    code->AddAttribute(std::move(attr));
    list.GetLayer(0)->AddCode(std::move(code));
    // Changed after the list was built, so the clone must report the owner's present id, 8,
    // instead of 7.
    owner.templateId = 8;

    const double before = CTimeToMJD(std::time(nullptr));
    const auto clone = list.Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetName(), "List");
    // The ids are carried over at each level, while the list itself becomes new, with the current
    // time and without author or folder.
    EXPECT_EQ(clone->GetId(), 99);
    EXPECT_EQ(clone->GetState(), CL_STATE_NEW);
    EXPECT_GE(clone->GetModified(), before);
    EXPECT_EQ(clone->GetAuthor(), "");
    EXPECT_EQ(clone->GetFolder(), "");
    EXPECT_EQ(clone->GetTemplateId(), 8);
    ASSERT_EQ(clone->GetLayerCount(), 1);
    const CCLLayer* layer = clone->GetLayer(0);
    // The copy has to be deep: a layer shared by both lists would let a change in one appear in
    // the other.
    EXPECT_NE(layer, list.GetLayer(0));
    EXPECT_EQ(layer->GetName(), "L");
    EXPECT_EQ(layer->GetId(), 3);
    ASSERT_EQ(layer->GetCodeCount(), 1);
    const CCLCode* c = layer->GetCode(0);
    EXPECT_EQ(c->GetCode(), "C");
    EXPECT_EQ(c->GetName(), "About");
    EXPECT_EQ(c->GetId(), 4);
    EXPECT_EQ(c->GetObjectType(), "Polygon");
    EXPECT_EQ(c->GetShortcut(), "5");
    // The copied code counts as changed although its source was unchanged.
    EXPECT_EQ(c->GetState(), CL_STATE_CHANGED);
    ASSERT_EQ(c->GetAttributeCount(), 1);
    const CCLAttribute* a = c->GetAttribute(0);
    // The attributes at the lowest level are separate objects too, with the same contents.
    EXPECT_NE(a, list.GetLayer(0)->GetCode(0)->GetAttribute(0));
    EXPECT_EQ(a->GetName(), "A");
    EXPECT_EQ(a->GetId(), 6);
    EXPECT_EQ(a->GetKind(), CL_ATTR_FIXED);
    EXPECT_EQ(a->GetValueType(), CL_VT_REAL);
    EXPECT_EQ(a->GetValueRegion(), CL_VR_CHOICE_LIST);
    EXPECT_EQ(a->GetValues(), "1.5 2.5");
    EXPECT_EQ(a->GetDefault(), "2.5");
}

}  // namespace
}  // namespace kelmo
