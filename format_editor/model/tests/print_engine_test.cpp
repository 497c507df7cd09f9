// The print engine's dialect, case by case, against glibc where they agree, and with every
// buffer at its limits.
#include <gtest/gtest.h>
#include <locale.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "format_editor/model/format_slots.h"
#include "format_editor/model/ps_engine.h"
#include "format_editor/model/template_manager.h"
#include "format_editor/model/tests/engine_support.h"
#include "format_editor/model/tests/test_support.h"

namespace rosmet {
namespace {

struct Value {
    double number = 0;
    const char16_t* text = nullptr;
    uint8_t flags = 0;
};

class RosmetPrint : public ::testing::Test {
protected:
    // Prints `format` with one variable per value (codes 1, 2, ...).
    int Print(WStringView format, std::initializer_list<Value> values, WString* out) {
        FormatStringRecord r;
        r.SetText(format);
        adaptor.numbers.clear();
        adaptor.texts.clear();
        uint16_t code = 0;
        for (const Value& v : values) {
            ++code;
            if (v.text)
                adaptor.texts[code] = v.text;
            else
                adaptor.numbers[code] = v.number;
            r.AddVariable({code, 0, 0, 0, v.flags});
        }
        std::vector<char16_t> buf(kPrintBufferSize + 1, u'#');
        const int s = engine.Print(&r, buf.data());
        EXPECT_EQ(buf[kPrintBufferSize], u'#');  // nothing past the buffer
        *out = buf.data();
        return s;
    }
    WString P(WStringView format, std::initializer_list<Value> values) {
        WString out;
        EXPECT_EQ(Print(format, values, &out), kOk) << ToUtf8(format);
        return out;
    }
    test::TableAdaptor adaptor;
    CPSEngineWin32 engine{adaptor};
};

TEST_F(RosmetPrint, DialectTable) {
    struct {
        const char16_t* format;
        std::vector<Value> values;
        const char16_t* output;
    } cases[] = {
        {u"A%%B", {}, u"A%B"},
        {u"%x-%d", {{255}, {10}}, u"ff-10"},
        {u"%05d", {{-42}}, u"-0042"},
        {u"%-5d|", {{-42}}, u"-42  |"},
        {u"%+d", {{7}}, u"+7"},
        {u"% d", {{7}}, u" 7"},
        {u"%.3d", {{7}}, u"007"},
        {u"%05.3d", {{7}}, u"  007"},
        {u"%.0d|", {{0}}, u"|"},
        {u"%#o", {{8}}, u"010"},
        {u"%#x", {{0}}, u"0"},
        {u"%#x", {{255}}, u"0xff"},
        {u"%hd", {{-3}}, u"-3"},
        {u"%lx", {{-1}}, u"ffffffff"},
        {u"%.2f", {{2.625}}, u"2.63"},
        {u"%.2f", {{2.625, nullptr, 2}}, u"2.62"},
        {u"%e", {{12345.678}}, u"1.234568e+04"},
        {u"%E", {{12345.678}}, u"1.234568E+04"},
        {u"%g", {{0.0001}}, u"0.0001"},
        {u"%g", {{0.00001}}, u"1g-05"},
        {u"%G", {{1}}, u"G"},
        {u"%f", {{0}}, u"0.000000"},
        {u"%.0f", {{2.5}}, u"3"},
        {u"%#.0f", {{2.5}}, u"3"},
        {u"%#.0e", {{2.5}}, u"3.e+00"},
        {u"%.2f", {{9.999}}, u"10.00"},
        {u"%.2e", {{9.996}}, u"1.00e+01"},
        {u"%.2f", {{1.5, nullptr, 8}}, u"-1.50"},
        {u"%.2f", {{-0.001}}, u"-0.00"},
        {u"%.0f", {{-0.4}}, u"0"},
        {u"%.10g", {{158134534.2}}, u"158134534.2"},
        {u"%.9g", {{0.0083253545372}}, u"0.00832535454"},
        {u"%10.3f|", {{-3.14159}}, u"    -3.142|"},
        {u"%-10.3f|", {{3.14159}}, u"3.142     |"},
        {u"%010.3f", {{-3.14159}}, u"-00003.142"},
        {u"%e", {{1e-300}}, u"1.000000e-300"},
        {u"%g", {{123456789}}, u"1.23457g+08"},
        {u"%g", {{100}}, u"100"},
        {u"%#g", {{100}}, u"100.000"},
        {u"%.20f", {{0.1}}, u"0.10000000000000000000"},
        {u"%.15e", {{1.0 / 3}}, u"3.333333333330000e-01"},
        {u"%f", {{1e20}}, u"100000000000000000000.000000"},
        {u"%f", {{INFINITY}}, u"inf"},
        {u"%f", {{-INFINITY}}, u"-inf"},
        {u"%3d", {{12345, nullptr, 4}}, u"345"},
        {u"%3d", {{-12345, nullptr, 4}}, u"-45"},
        {u"%.0s", {{0, u"abc"}}, u"abc"},
        {u"%.2s", {{0, u"abc"}}, u"ab"},
        {u"%5s", {{0, u"ab"}}, u"   ab"},
        {u"%05s", {{0, u"ab"}}, u"000ab"},
        {u"%-5s|", {{0, u"ab"}}, u"ab   |"},
        {u"%c", {{0, u"XYZ"}}, u"X"},
        {u"%5*d", {}, u"*d"},
        {u"%.f", {}, u"f"},
        {u"%u", {}, u"u"},
        {u"50%", {}, u"50"},
        {u"a\\\\b\\c", {}, u"a\\b\\c"},
        {u"%6.0f", {{42}}, u"    42"},
    };
    for (const auto& c : cases) {
        WString out;
        FormatStringRecord r;
        r.SetText(c.format);
        uint16_t code = 0;
        adaptor.numbers.clear();
        adaptor.texts.clear();
        for (const Value& v : c.values) {
            ++code;
            if (v.text)
                adaptor.texts[code] = v.text;
            else
                adaptor.numbers[code] = v.number;
            r.AddVariable({code, 0, 0, 0, v.flags});
        }
        char16_t buf[kPrintBufferSize];
        EXPECT_EQ(engine.Print(&r, buf), kOk) << ToUtf8(c.format);
        EXPECT_EQ(WString(buf), c.output) << ToUtf8(c.format);
    }
}

TEST_F(RosmetPrint, Failures) {
    WString out;
    EXPECT_EQ(Print(u"%d %d", {{5}}, &out), kNotFound);
    EXPECT_EQ(out, u"5 ");
    char16_t buf[4] = {u'x'};
    EXPECT_EQ(engine.Print(nullptr, buf), kNullArgument);
    EXPECT_EQ(buf[0], 0);
    FormatStringRecord empty;
    EXPECT_EQ(engine.Print(&empty, buf), kOk);
    EXPECT_EQ(buf[0], 0);
    // No value and no format: nothing to print in its place.
    EXPECT_EQ(Print(u"a%d", {}, &out), kNotFound);
    FormatStringRecord r;
    r.SetText(u"a%db");
    r.AddVariable({77, 0, 0, 0, 0});
    EXPECT_EQ(engine.Print(&r, buf), kNoDefaultText);
    // With a format, the default text of the data type stands in.
    CFormat format;
    format.SetDefaultValue(4, u"-99");
    engine.SetFormat(&format);
    char16_t big[kPrintBufferSize];
    r.SetText(u"a%5db");
    EXPECT_EQ(engine.Print(&r, big), kNotFound);
    EXPECT_EQ(WString(big), u"a  -99b");
}

TEST_F(RosmetPrint, HugeFieldsNeverWritePastTheBuffer) {
    struct {
        const char16_t* format;
        Value value;
    } cases[] = {
        {u"%99999d", {5}},        {u"%.99999d", {5}},
        {u"%.10000f", {1.5}},     {u"%999999999999999999999f", {1.5}},
        {u"%99999s", {0, u"ab"}}, {u"%.99999e", {1.5}},
        {u"%f", {1e308}},
    };
    for (const auto& c : cases) {
        WString out;
        const int s = Print(c.format, {c.value}, &out);
        EXPECT_TRUE(s == kOk || s == kBufferTooSmall) << ToUtf8(c.format);
        EXPECT_LT(out.size(), kPrintBufferSize);
    }
    WString out;
    EXPECT_EQ(Print(u"%.10000f", {{1.5}}, &out), kBufferTooSmall);
    EXPECT_EQ(Print(u"%.1900f", {{1.5}}, &out), kOk);
    EXPECT_EQ(out.size(), 1902u);
    EXPECT_EQ(Print(u"%9990s", {{0, u"ab"}}, &out), kOk);
    EXPECT_EQ(out.size(), 9990u);
    // A small buffer: cut at its end, terminated.
    FormatStringRecord r;
    r.SetText(u"abcdefghij");
    char16_t small[9];
    small[8] = u'#';
    EXPECT_EQ(engine.Print(&r, small, 8), kBufferTooSmall);
    EXPECT_EQ(WString(small), u"abcdefg");
    EXPECT_EQ(small[8], u'#');
}

// glibc and the engine agree on these conversions except for the departures the dialect
// requires:
// - %g writes its exponent with the letter g (1g-05, not 1e-05);
// - a text carries at most 17 significant digits, and at most 11 digits after the first
//   significant one in exponential notation;
// - digits come from the engine's own decimal scaling, so a value whose digits sit right at a
//   rounding edge may round the other way;
// - precision 0 of %s means no limit; zero-pad pads strings too; a precision needs a digit
//   (%.f prints f); no star width, no u, X, G, n or p; a lone % at the end prints nothing;
// - the variable flags truncate, cut and negative;
// - a value printed as "0" has no minus sign (%.0f of -0.4 gives 0);
// - the alternate flag with precision 0 in fixed notation prints no point (%#.0f of 3 is 3),
//   and %#g with precision 0 or 1 neither;
// - %g chooses its notation before rounding, so a value that rounds up to the next power of
//   ten keeps the notation and digit count of the value before (%.1g of 9.6 gives 10).
// The cases below avoid the last four by construction and skip values at a rounding edge.
bool AtRoundingEdge(double v, int significant) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", significant + 5, v);
    const char* digits = buf + (buf[0] == '-' ? 1 : 0);
    std::string mantissa;
    for (const char* p = digits; *p && *p != 'e'; ++p)
        if (*p != '.') mantissa.push_back(*p);
    const std::string tail = mantissa.substr(static_cast<size_t>(significant), 4);
    return tail == "4999" || tail == "5000" || tail == "9999" || tail == "0000";
}

// The "C" locale for the calling thread over a scope: glibc's formatting is the reference only
// where it writes a decimal point, as the engine does under any locale.
class ThreadInCLocale {
public:
    ThreadInCLocale() : c_(::newlocale(LC_ALL_MASK, "C", locale_t(0))), before_(::uselocale(c_)) {}
    ~ThreadInCLocale() {
        ::uselocale(before_);
        ::freelocale(c_);
    }
    ThreadInCLocale(const ThreadInCLocale&) = delete;
    ThreadInCLocale& operator=(const ThreadInCLocale&) = delete;

private:
    locale_t c_;
    locale_t before_;
};

TEST_F(RosmetPrint, AgreesWithGlibcWhereTheDialectDoes) {
    const ThreadInCLocale c_locale;
    std::mt19937_64 rng(20260105);
    std::uniform_real_distribution<double> mant(1.0, 10.0);
    std::uniform_int_distribution<int> exp10(-6, 12), prec(0, 10), width(0, 16), pick(0, 31);
    const char* letters = "efgEdiox";
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        const char letter = letters[i % 8];
        std::string flags;
        const int f = pick(rng);
        if (f & 1) flags += '-';
        if (f & 2) flags += '+';
        if (f & 4) flags += ' ';
        if (f & 8) flags += '0';
        if (f & 16) flags += '#';
        const int w = width(rng);
        int p = prec(rng);
        const bool is_int = letter == 'd' || letter == 'i' || letter == 'o' || letter == 'x';
        if ((letter == 'f' && p == 0) || (letter == 'g' && p <= 1))
            flags.erase(std::remove(flags.begin(), flags.end(), '#'), flags.end());
        std::string spec = "%" + flags + (w ? std::to_string(w) : "");
        if (is_int && (i % 3 == 0)) p = -1;
        if (p >= 0) spec += "." + std::to_string(p);
        spec += letter;
        char expected[128];
        WString got;
        if (is_int) {
            const int32_t v = static_cast<int32_t>(rng());
            const int32_t value = (i % 5 == 0) ? v % 1000 : v;
            std::snprintf(expected, sizeof expected, spec.c_str(), value);
            ASSERT_EQ(Print(W(spec), {{static_cast<double>(value)}}, &got), kOk);
        } else {
            const double sign = (rng() & 1) ? -1 : 1;
            const double v = sign * mant(rng) * std::pow(10.0, exp10(rng));
            const int e = static_cast<int>(std::floor(std::log10(std::fabs(v))));
            const int pp = p < 0 ? 6 : p;
            int significant = letter == 'f' ? e + 1 + pp : (letter == 'g' ? (pp ? pp : 1) : pp + 1);
            if (significant > 14 || significant < 1) continue;
            if (AtRoundingEdge(v, significant)) continue;
            if (letter == 'f' && pp == 0 && std::fabs(v) < 0.5) continue;  // "0", no sign
            if (letter == 'g') {
                char rounded[64];
                std::snprintf(rounded, sizeof rounded, "%.*e", significant - 1, v);
                if (std::atoi(std::strchr(rounded, 'e') + 1) != e) continue;  // crosses 10^n
            }
            std::snprintf(expected, sizeof expected, spec.c_str(), v);
            ASSERT_EQ(Print(W(spec), {{v}}, &got), kOk);
            if (letter == 'g')
                for (char16_t& c : got)
                    if (c == u'g') c = u'e';
        }
        EXPECT_EQ(ToUtf8(got), expected) << spec;
        ++compared;
    }
    EXPECT_GT(compared, 10000);
}

// The program's adaptor: sample values of the template's variable pool.
class RosmetSampleValues : public test::ModelTest {};

TEST_F(RosmetSampleValues, PoolDefaultsScaledAndBounded) {
    tpl_text = test::ReadFixture("ROSMET.tpl");
    test::Replace(tpl_text, "Default3=5678.1234", "Default3=10");
    test::Replace(tpl_text, "Default1=PT1001", "Default1=" + std::string(3000, 'p'));
    WriteTpl();
    manager = std::make_unique<CFormatTemplateManager>();
    ASSERT_TRUE(manager->Load());
    CFormatEx format;
    format.SetScale(2, 0.5);
    CPSEngineWin32 engine(g_adaptor);
    engine.SetFormat(&format);
    struct {
        const char16_t* text;
        FormatVariable v;
        const char16_t* output;
        int status;
    } cases[] = {
        {u"%g", {22, 2, 8, 0, 1}, u"5", kOk},     // scaled by the linear scale
        {u"%g", {22, 2, 8, 0, 0}, u"10", kOk},    // not scaled
        {u"%.0f", {41, 0, 4, 0, 1}, u"42", kOk},  // integer sample under %.0f
        {u"%d", {41, 0, 4, 0, 1}, u"42", kOk},    // integer conversions get an integer
        {u"%1.1s", {51, 0, 12, 0, 0}, u"X", kOk},
        {u"<%d>", {999, 0, 4, 0, 0}, u"<0000000000000000>", kNotFound},  // no such variable
    };
    char16_t buf[kPrintBufferSize];
    for (const auto& c : cases) {
        FormatStringRecord r;
        r.SetText(c.text);
        r.AddVariable(c.v);
        EXPECT_EQ(engine.Print(&r, buf), c.status) << ToUtf8(c.text);
        EXPECT_EQ(WString(buf), c.output) << ToUtf8(c.text);
    }
    FormatStringRecord r;
    r.SetText(u"%s");
    r.AddVariable({11, 0, 11, 0, 0});
    EXPECT_EQ(engine.Print(&r, buf), kOk);
    EXPECT_EQ(WString(buf).size(), 2047u);  // the adaptor's text slot
    // A format that is going away is forgotten: the default text is then not available.
    engine.ForgetFormat(&format);
    FormatStringRecord missing;
    missing.SetText(u"%d");
    missing.AddVariable({999, 0, 4, 0, 0});
    EXPECT_EQ(engine.Print(&missing, buf), kNoDefaultText);
}

}  // namespace
}  // namespace rosmet
