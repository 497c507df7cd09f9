#pragma once
// The instrument-class template: the limits and switches within which a code list is edited,
// read from the read-only ini file "KELMO.tpl". The object manager holds one; a template is
// loaded by its number, and a failed load leaves the one in force before it.
#include <cstdint>
#include <string>
#include <vector>

// A limit that a template may only lower: 0 up to its default.
class CCLTemplateInt {
public:
    CCLTemplateInt(int def, std::string key) : value_(def), default_(def), key_(std::move(key)) {}
    virtual ~CCLTemplateInt() = default;
    CCLTemplateInt(const CCLTemplateInt&) = default;
    CCLTemplateInt& operator=(const CCLTemplateInt&) = default;

    virtual const int& GetValue() const { return value_; }
    // -1 gives the default; anything else is clamped to 0 .. default.
    virtual void SetValue(int v);
    virtual void Read(const std::string& section, const std::string& path);
    // As many "X" as the value, to size an edit field.
    virtual std::string GetSampleText() const;

    int GetMin() const { return 0; }
    int GetMax() const { return default_; }
    int GetDefault() const { return default_; }
    const std::string& GetKey() const { return key_; }

private:
    int value_;
    int default_;
    std::string key_;
};

// An on/off value; 1 is on.
class CCLTemplateSwitch {
public:
    CCLTemplateSwitch(int def, std::string key)
        : value_(def), default_(def), key_(std::move(key)) {}
    virtual ~CCLTemplateSwitch() = default;
    CCLTemplateSwitch(const CCLTemplateSwitch&) = default;
    CCLTemplateSwitch& operator=(const CCLTemplateSwitch&) = default;

    virtual const int& GetValue() const { return value_; }
    virtual void SetValue(int v) { value_ = v; }
    virtual void Read(const std::string& section, const std::string& path);

    int GetDefault() const { return default_; }
    const std::string& GetKey() const { return key_; }

private:
    int value_;
    int default_;
    std::string key_;
};

// A preselected member of a fixed table, and the text of the members the template allows
// (values in decimal separated by ","; empty allows all).
class CCLTemplateChoice {
public:
    struct Member {
        int value;
        unsigned string_id;
    };

    CCLTemplateChoice(int def, std::string key, std::vector<Member> table, std::string list_key)
        : value_(def),
          default_(def),
          key_(std::move(key)),
          table_(std::move(table)),
          list_key_(std::move(list_key)) {}
    virtual ~CCLTemplateChoice() = default;
    CCLTemplateChoice(const CCLTemplateChoice&) = default;
    CCLTemplateChoice& operator=(const CCLTemplateChoice&) = default;

    virtual const int& GetValue() const { return value_; }
    virtual void SetValue(int v) { value_ = v; }
    virtual void Read(const std::string& section, const std::string& path);

    int GetDefault() const { return default_; }
    const std::string& GetKey() const { return key_; }
    const std::vector<Member>& GetTable() const { return table_; }
    const std::string& GetListText() const { return list_; }
    const std::string& GetListKey() const { return list_key_; }

private:
    int value_;
    int default_;
    std::string key_;
    std::vector<Member> table_;
    std::string list_;
    std::string list_default_;
    std::string list_key_;
};

// A list of names separated by ",".
class CCLTemplateList {
public:
    explicit CCLTemplateList(std::string key) : key_(std::move(key)) {}
    virtual ~CCLTemplateList() = default;
    CCLTemplateList(const CCLTemplateList&) = default;
    CCLTemplateList& operator=(const CCLTemplateList&) = default;

    virtual const std::string& GetValue() const { return text_; }
    virtual void SetValue(const std::string& text) { text_ = text; }
    virtual void Read(const std::string& section, const std::string& path);

    char GetDelimiter() const { return delimiter_; }
    // The pieces in order: an empty piece between two delimiters, none after the last.
    std::vector<std::string> Split() const;
    const std::string& GetKey() const { return key_; }

private:
    std::string text_;
    char delimiter_ = ',';
    std::string default_text_;
    std::string key_;
};

class CCLTemplate {
public:
    static constexpr char kFileName[] = "KELMO.tpl";

    // Every value at its default, number 0, and the file path worked out; nothing read.
    CCLTemplate();

    // The template of that number replaces the one in force, or CCLTemplateException is thrown
    // and nothing changes.
    uint16_t Load(uint16_t number);
    // Loads the template whose section is "KRV700_basis".
    uint16_t LoadDefault();
    // "Template_IDs" names a section for this number (code 6 when the file is missing).
    bool Lists(uint16_t number) const;

    // The path; CCLTemplateException code 6 when no file is there.
    const std::string& GetFilePath() const;
    void ReadString(const std::string& section, const std::string& key, const std::string& def,
                    std::string& result) const;

    uint16_t GetNumber() const { return number_; }
    const std::string& GetSectionName() const { return section_; }

    const CCLTemplateInt& CodelistNameLength() const { return codelist_name_length_; }
    const CCLTemplateSwitch& LayerOn() const { return layer_on_; }
    const CCLTemplateInt& LayerNameLength() const { return layer_name_length_; }
    const CCLTemplateInt& LayerMaxCount() const { return layer_max_count_; }
    const CCLTemplateChoice& CodeObjectType() const { return code_object_type_; }
    const CCLTemplateInt& CodeIdLength() const { return code_id_length_; }
    const CCLTemplateInt& CodeMaxCount() const { return code_max_count_; }
    const CCLTemplateSwitch& CodeShortCutOn() const { return code_shortcut_on_; }
    const CCLTemplateSwitch& CodeDescriptionOn() const { return code_description_on_; }
    const CCLTemplateInt& CodeDescriptionMaxLength() const { return code_description_max_length_; }
    const CCLTemplateSwitch& CodeObjectTypeOn() const { return code_object_type_on_; }
    const CCLTemplateInt& AttrMaxCount() const { return attr_max_count_; }
    const CCLTemplateInt& AttrNameLength() const { return attr_name_length_; }
    const CCLTemplateChoice& AttrType() const { return attr_type_; }
    const CCLTemplateSwitch& AttrTypeOn() const { return attr_type_on_; }
    const CCLTemplateChoice& AttrValueType() const { return attr_value_type_; }
    const CCLTemplateSwitch& AttrValueTypeOn() const { return attr_value_type_on_; }
    const CCLTemplateChoice& AttrValueRegion() const { return attr_value_region_; }
    const CCLTemplateSwitch& AttrValueRegionOn() const { return attr_value_region_on_; }
    const CCLTemplateInt& AttrDefValueLength() const { return attr_def_value_length_; }
    const CCLTemplateSwitch& AttrDefValueOn() const { return attr_def_value_on_; }
    const CCLTemplateSwitch& AttrNameEditOn() const { return attr_name_edit_on_; }
    const CCLTemplateList& AttrDefNameList() const { return attr_def_name_list_; }

    const double& MaxReal() const { return max_real_; }
    const double& MinReal() const { return min_real_; }
    const int32_t& MaxInteger() const { return max_integer_; }
    const int32_t& MinInteger() const { return min_integer_; }

private:
    void CheckHeader() const;
    void CheckDefaultNames() const;

    CCLTemplateInt codelist_name_length_{8, "CodelistNameLength"};
    CCLTemplateSwitch layer_on_{1, "LayerOn"};
    CCLTemplateInt layer_name_length_{30, "LayerNameLength"};
    CCLTemplateInt layer_max_count_{500, "LayerMaxCount"};
    CCLTemplateChoice code_object_type_;
    CCLTemplateInt code_id_length_{8, "CodeIdLength"};
    CCLTemplateInt code_max_count_{500, "CodeMaxCount"};
    CCLTemplateSwitch code_shortcut_on_{1, "CodeShortCutOn"};
    CCLTemplateSwitch code_description_on_{1, "CodeDescriptionOn"};
    CCLTemplateInt code_description_max_length_{30, "CodeDescriptionMaxLength"};
    CCLTemplateSwitch code_object_type_on_{1, "CodeObjectTypeOn"};
    CCLTemplateInt attr_max_count_{500, "AttrMaxCount"};
    CCLTemplateInt attr_name_length_{30, "AttrNameLength"};
    CCLTemplateChoice attr_type_;
    CCLTemplateSwitch attr_type_on_{1, "AttrTypeOn"};
    CCLTemplateChoice attr_value_type_;
    CCLTemplateSwitch attr_value_type_on_{1, "AttrValueTypeOn"};
    CCLTemplateChoice attr_value_region_;
    CCLTemplateSwitch attr_value_region_on_{1, "AttrValueRegionOn"};
    CCLTemplateInt attr_def_value_length_{16, "AttrDefValueLength"};
    CCLTemplateSwitch attr_def_value_on_{1, "AttrDefValueOn"};
    CCLTemplateSwitch attr_name_edit_on_{1, "AttrNameEditOn"};
    CCLTemplateList attr_def_name_list_{"AttrDefNameList"};

    double max_real_ = 2147483647.0;
    double min_real_ = -2147483648.0;
    int32_t max_integer_ = 2147483647;
    int32_t min_integer_ = -2147483647 - 1;

    uint16_t number_ = 0;  // 0: none loaded
    std::string section_;
    std::string path_;
};
