/*
 * Checks the text of an edit field against a spec and tells typed changes from those of the
 * program. Number parses the text and applies the range; IsValidEntry relies on it for number
 * fields and on IsUsableFolderText for folders. Apart from the length limit, a bad entry stays in
 * the field and is only reported.
 */
#include "outside/class_extensions/pic_edit.h"

#include <QKeyEvent>
#include <algorithm>
#include <cmath>

#include "platform/c_locale.h"
#include "platform/ui/qt_text.h"

CPicEdit::CPicEdit(QWidget* parent) : QLineEdit(parent) {
    // Every change of the text comes with textChanged, a typed one also with textEdited (in
    // either order): a change to any other text than the one typed last was the program's.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        typed_ = true;
        last_typed_ = text;
    });
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text != last_typed_) typed_ = false;
    });
}

void CPicEdit::SetSpec(const PicEditSpec& spec) {
    spec_ = spec;
    // 32767 is the default limit of QLineEdit, so a spec without a length undoes an earlier limit.
    setMaxLength(spec.max_length > 0 ? int(spec.max_length) : 32767);
}

std::optional<double> CPicEdit::Number() const {
    const std::optional<double> value = platform::ParseDouble(Bytes());
    if (!value || !std::isfinite(*value)) return std::nullopt;
    if ((spec_.flags & PicEditSpec::kWhole) && std::floor(*value) != *value) return std::nullopt;
    // The range counts only when min is below max: the default 0 and 0 sets no limits, while 1 and
    // 10 refuse 11.
    if (spec_.min < spec_.max && (*value < spec_.min || *value > spec_.max)) return std::nullopt;
    return value;
}

void CPicEdit::SetNumber(double value) {
    if (spec_.flags & PicEditSpec::kWhole)
        setText(QString::fromStdString(platform::CFormat("%.0f", value)));
    else
        setText(QString::fromStdString(platform::CFormat("%g", value)));
}

bool CPicEdit::IsValidEntry() const {
    const std::string bytes = Bytes();
    if (bytes.empty()) return allow_empty_;
    if (spec_.max_length > 0 && bytes.size() > spec_.max_length) return false;
    if (IsNumber()) return Number().has_value();
    if (spec_.kind == PicEditSpec::kFolder) return IsUsableFolderText(bytes);
    return true;
}

std::string CPicEdit::Bytes() const {
    return platform::ui::ToBytes(text());
}

void CPicEdit::SetBytes(const std::string& bytes) {
    setText(platform::ui::FromBytes(bytes));
}

void CPicEdit::keyPressEvent(QKeyEvent* event) {
    const bool up = event->key() == Qt::Key_Up, down = event->key() == Qt::Key_Down;
    if (IsNumber() && (spec_.flags & PicEditSpec::kSpin) && (up || down)) {
        const double value = platform::ParseDouble(Bytes()).value_or(0.0);
        double next = value + (up ? spin_step_ : -spin_step_);
        if (spec_.min < spec_.max) next = std::clamp(next, spec_.min, spec_.max);
        SetNumber(next);
        // setText sends only textChanged, which clears typed_ for a new text. Sending textEdited
        // by hand makes the step count as typed.
        emit textEdited(text());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool IsUsableFolderText(const std::string& folder) {
    if (folder.empty() || folder[0] != '/') return false;
    // Read as unsigned, bytes above 0x7F don't turn negative and pass for control characters.
    for (unsigned char c : folder)
        if (c < 0x20 || c == 0x7F) return false;
    // Whole steps between slashes are compared: "/a/../b" is refused at its second step, while
    // "/a..b" passes.
    size_t begin = 1;
    while (begin <= folder.size()) {
        size_t end = folder.find('/', begin);
        if (end == std::string::npos) end = folder.size();
        const std::string step = folder.substr(begin, end - begin);
        if (step == "." || step == "..") return false;
        begin = end + 1;
    }
    return true;
}
