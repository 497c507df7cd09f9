/*
 * Plays the data source and sink behind the adaptor interface: a test fills numbers and texts by
 * variable code, lets an engine use the object, and then reads delivered for what was set, in
 * order of arrival. Values are handed out as pointers into the object's own members, so each must
 * be used before a later request overwrites the same member. The two calls by bare code hold no
 * data: reading finds nothing, and writing is accepted and dropped.
 */
#pragma once
// An adaptor that answers from a table, for engine tests and the benchmark.
#include <cmath>
#include <map>
#include <vector>

#include "format_editor/model/ps_engine.h"

namespace rosmet::test {

class TableAdaptor : public CAdaptorEx {
public:
    struct Delivered {
        uint16_t code;
        int kind;  // 0 integer, 1 double, 2 float, 3 text
        double number;
        WString text;
    };
    int GetValue(uint16_t, const void**, int) override { return kNotFound; }
    int SetValue(uint16_t, const void*) override { return kOk; }
    int GetVarValue(FormatVariable* e, const void** v, int type) override {
        // A text wins over a number under the same code and ignores the requested type.
        auto t = texts.find(e->code);
        if (t != texts.end()) {
            text = t->second;
            *v = text.c_str();
            return kOk;
        }
        auto n = numbers.find(e->code);
        if (n == numbers.end()) return kNotFound;
        const double d = n->second;
        switch (type) {
            case 1:
                u16 = static_cast<uint16_t>(d);
                *v = &u16;
                break;
            case 2:
                i16 = static_cast<int16_t>(d);
                *v = &i16;
                break;
            case 3:
                // The step through int64 is needed because converting a negative double straight
                // to an unsigned type is undefined; this way -1 arrives as 4294967295.
                u32 = static_cast<uint32_t>(static_cast<int64_t>(d));
                *v = &u32;
                break;
            case 4:
            case 5:
            case 6:
            case 7:
                i32 = static_cast<int32_t>(static_cast<int64_t>(d));
                *v = &i32;
                break;
            case 10:
                f = static_cast<float>(d);
                *v = &f;
                break;
            default:
                dbl = d;
                *v = &dbl;
        }
        return kOk;
    }
    int SetVarValue(FormatVariable* e, const void* v) override {
        Delivered d{e ? e->code : uint16_t(0), 0, 0, {}};
        // Without an entry, code and type are 0 and v is read as an int32. The types 1 to 7 take
        // that branch too, so even for the 16-bit ones v must point to a full int32.
        const int type = e ? e->data_type : 0;
        if (type == 11 || type == 12) {
            d.kind = 3;
            d.text = static_cast<const char16_t*>(v);
        } else if (type == 10) {
            d.kind = 2;
            d.number = *static_cast<const float*>(v);
        } else if (type == 8 || type == 9) {
            d.kind = 1;
            d.number = *static_cast<const double*>(v);
        } else {
            d.number = *static_cast<const int32_t*>(v);
        }
        delivered.push_back(d);
        return kOk;
    }
    std::map<int, double> numbers;
    std::map<int, WString> texts;
    std::vector<Delivered> delivered;

private:
    WString text;
    double dbl = 0;
    float f = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    int16_t i16 = 0;
    uint16_t u16 = 0;
};

}  // namespace rosmet::test
