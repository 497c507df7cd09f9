#pragma once
// The cells of the grid: text, draw format, state bits and the three typed-entry properties.
#include <QString>
#include <memory>

namespace grid {

// Draw-text formats of a cell.
enum : unsigned {
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_SINGLELINE = 0x20,
    DT_END_ELLIPSIS = 0x8000,
};

// State bits of a cell.
enum : unsigned {
    kStateFocused = 0x01,
    kStateSelected = 0x02,
    kStateReadOnly = 0x08,
    kStateFixed = 0x10,
    kStateModified = 0x80,
};

class CGridCellBase {
public:
    virtual ~CGridCellBase() = default;

    // A new cell of the same class, with the defaults.
    virtual std::unique_ptr<CGridCellBase> Create() const = 0;
    virtual bool IsNumeric() const { return false; }

    // Text, format and state; the typed-entry properties are not copied.
    void CopyFrom(const CGridCellBase& other) {
        m_strText = other.m_strText;
        m_nFormat = other.m_nFormat;
        m_nState = other.m_nState;
    }
    // Clears text, format and state; the typed-entry properties stay.
    void Reset() {
        m_strText.clear();
        m_nFormat = 0;
        m_nState = 0;
    }

    virtual void SetMaxLength(int n) { m_nMaxLength = n; }
    virtual void SetExtendedChars(bool b) { m_bExtendedChars = b; }
    virtual void SetValueType(int t) { m_nValueType = t; }

    QString m_strText;
    unsigned m_nFormat = 0;
    unsigned m_nState = 0;
    int m_nMaxLength = -1;  // -1: no limit
    bool m_bExtendedChars = true;
    int m_nValueType = 0;   // 0 text, 1 decimal number, 2 whole number
    bool m_bSigned = true;  // false: a minus sign cannot be typed
};

class CGridCell : public CGridCellBase {
public:
    std::unique_ptr<CGridCellBase> Create() const override { return std::make_unique<CGridCell>(); }
};

class CGridCellNumeric : public CGridCell {
public:
    std::unique_ptr<CGridCellBase> Create() const override {
        return std::make_unique<CGridCellNumeric>();
    }
    bool IsNumeric() const override { return true; }
};

}  // namespace grid
