#pragma once
// A checked edit field: a text of a maximum length, a whole or decimal number within a range,
// or a folder. The field tells whether its entry is acceptable; the page that holds it keeps
// OK disabled while one is not (CPropertyPageEx).
#include <QLineEdit>
#include <optional>
#include <string>

#include "outside/class_extensions/export.h"

// What a field accepts.
struct CLASS_EXTENSIONS_API PicEditSpec {
    enum Kind : int {
        kText = 0,
        kInteger = 1,
        kDecimal = 8,  // a decimal number, "." as separator
        kFolder = 9,   // an absolute folder: no control characters, no "." or ".." steps
    };
    // Flags of a number field.
    enum Flags : unsigned {
        kWhole = 0x00000004,  // whole numbers only
        kSpin = 0x80000000u,  // the arrow keys step the value by the spin interval
    };

    int kind = kText;
    unsigned max_length = 0;  // 0: no limit
    double min = 0;
    double max = 0;
    unsigned flags = 0;

    static PicEditSpec Text(unsigned max_length) { return {kText, max_length, 0, 0, 0}; }
    static PicEditSpec OfKind(int kind) { return {kind, 0, 0, 0, 0}; }
    static PicEditSpec Number(int kind, double min, double max, unsigned flags = 0) {
        return {kind, 0, min, max, flags};
    }
    // 0x80000004 and the like: a whole number with the given flags.
    static PicEditSpec Whole(double min, double max, unsigned flags) {
        return {kInteger, 0, min, max, flags | kWhole};
    }
};

class CLASS_EXTENSIONS_API CPicEdit : public QLineEdit {
public:
    explicit CPicEdit(QWidget* parent = nullptr);

    void SetSpec(const PicEditSpec& spec);
    const PicEditSpec& Spec() const { return spec_; }
    void AllowEmpty(bool allow) { allow_empty_ = allow; }
    bool EmptyAllowed() const { return allow_empty_; }
    // The step of the arrow keys in a number field with the spin flag.
    void SpinCtrlInterval(int step) { spin_step_ = step; }

    // Whether the entry is acceptable: not empty unless allowed, within the length, a number
    // within the range, a usable folder.
    bool IsValidEntry() const;
    // The number held (C locale), nullopt when the text is none or outside the range.
    std::optional<double> Number() const;
    void SetNumber(double value);

    // The user is typing in the field (it has the focus and its last change was typed).
    bool IsUserEditing() const { return hasFocus() && typed_; }
    // The last change of the text came from the user, not from the program.
    bool LastChangeTyped() const { return typed_; }

    // The text as bytes (Windows-1252) and back.
    std::string Bytes() const;
    void SetBytes(const std::string& bytes);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool IsNumber() const {
        return spec_.kind == PicEditSpec::kInteger || spec_.kind == PicEditSpec::kDecimal;
    }

    PicEditSpec spec_;
    bool allow_empty_ = false;
    bool typed_ = false;
    QString last_typed_;
    int spin_step_ = 1;
};

// A usable folder for a kind-9 field: absolute, without control characters and without "."
// or ".." steps.
CLASS_EXTENSIONS_API bool IsUsableFolderText(const std::string& folder);
