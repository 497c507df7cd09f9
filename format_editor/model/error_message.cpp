#include "format_editor/model/error_message.h"

#include <cstdio>

#include "format_editor/model/strings.h"

namespace rosmet {
namespace {

class StderrSink : public MessageSink {
public:
    void Show(const ModelMessage& m) override {
        std::fprintf(stderr, "[%s] %s\n", ToUtf8(m.caption).c_str(), ToUtf8(m.text).c_str());
    }
};

StderrSink g_stderr_sink;
MessageSink* g_sink = &g_stderr_sink;

}  // namespace

MessageSink* SetMessageSink(MessageSink* sink) {
    MessageSink* old = g_sink == &g_stderr_sink ? nullptr : g_sink;
    g_sink = sink ? sink : &g_stderr_sink;
    return old;
}

void ShowModelMessage(const ModelMessage& message) {
    g_sink->Show(message);
}

void CErrorMessage::ShowMessage(unsigned id, bool is_error, WString detail) {
    ModelMessage m;
    m.id = id;
    m.is_error = is_error;
    m.caption = LoadString(is_error ? 900 : 901);
    m.text = LoadString(id) + detail + u"\n";
    m.detail = std::move(detail);
    ShowModelMessage(m);
}

WString CErrorMessage::FormatKeyError(WStringView section, WStringView key) {
    return WString(u"\n\n[") + WString(section) + u"]" + u"\n" + WString(key) + u"=";
}

WString CErrorMessage::FormatRangeError(WStringView section, WStringView key, int min, int max) {
    return FormatKeyError(section, key) + u" (Min >= " + ToW(min) + u" Max <= " + ToW(max) + u")";
}

WString CErrorMessage::FormatListError(WStringView section, WStringView key, WStringView list) {
    return FormatKeyError(section, key) + u" [" + WString(list) + u"]";
}

WString CErrorMessage::FormatValueError(WStringView section, WStringView key,
                                        WStringView expected) {
    return FormatKeyError(section, key) + u" (=" + WString(expected) + u")";
}

WString CErrorMessage::FormatLengthError(WStringView section, WStringView key, int length) {
    return FormatKeyError(section, key) + u" (length " + ToW(length) + u")";
}

WString CErrorMessage::FormatWriteError(WStringView section, WStringView key) {
    return FormatKeyError(section, key) + u" (" + LoadString(1104) + u")";
}

}  // namespace rosmet
