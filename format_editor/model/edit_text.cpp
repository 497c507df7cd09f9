/*
 * Works on plain strings in which a token is a name between a start and an end marker, and keeps
 * no state of its own. One group of functions finds, counts and replaces tokens, another converts
 * between the stored and the display form, and the last relates a caret or selection to the token
 * around it. The caret tests build on SelectToken by first moving the caret inside. In the
 * examples below, [ and ] stand for the markers.
 */
#include "format_editor/model/edit_text.h"

namespace rosmet {

// Tokens are numbered from 1, and the range excludes both markers: the first token of "a[N]b"
// gives start 2 and end 3. A start marker without a later end marker is no token, so callers can
// count tokens in a prefix of the text.
bool CROSMETEditText::FindToken(WStringView text, int n, int& start, int& end) {
    size_t pos = 0;
    int seen = 0;
    for (; pos < text.size(); ++pos)
        if (text[pos] == kStart && ++seen == n) break;
    if (pos >= text.size() || n < 1) return false;
    const size_t close = text.find(kEnd, pos + 1);
    if (close == WStringView::npos) return false;
    start = static_cast<int>(pos + 1);
    end = static_cast<int>(close);
    return true;
}

int CROSMETEditText::CountTokens(WStringView text) {
    int n = 0, s = 0, e = 0;
    while (FindToken(text, n + 1, s, e)) ++n;
    return n;
}

WString CROSMETEditText::ReplaceFirstToken(WStringView text, WStringView replacement) {
    int s = 0, e = 0;
    // An empty result can also mean that there was no token to replace. Otherwise s - 1 and e + 1
    // drop both markers along with the name.
    if (!FindToken(text, 1, s, e)) return WString();
    return WString(text.substr(0, static_cast<size_t>(s - 1))) + WString(replacement) +
           WString(text.substr(static_cast<size_t>(e + 1)));
}

void CROSMETEditText::FormatToDisplay(WString& text) {
    WString out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\t') {
            out.push_back(kTab);
        } else if (c == u' ') {
            out.push_back(kBlank);
        } else if (c == u'\n') {
            // The display form needs CR LF where the stored form has LF alone: stored 5, %, %, LF
            // becomes 5, %, CR, LF.
            out += u"\r\n";
        } else if ((c == u'%' || c == u'\\') && i + 1 < text.size() && text[i + 1] == c) {
            out.push_back(c);  // each stored pair shows as one
            ++i;
        } else {
            out.push_back(c);
        }
    }
    text = std::move(out);
}

void CROSMETEditText::DisplayToFormat(WString& text) {
    WString out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == kTab) {
            out.push_back(u'\t');
        } else if (c == kBlank) {
            out.push_back(u' ');
        } else if (c == u'\r') {
            out.push_back(u'\n');
            // Skips the LF of a pair, which would otherwise be copied as a second line break.
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else if (c == u'%' || c == u'\\') {
            out.push_back(c);
            out.push_back(c);
        } else {
            out.push_back(c);
        }
    }
    text = std::move(out);
}

// The markers must strictly alternate and end closed. Text without markers passes.
bool CROSMETEditText::IsWellFormed(WStringView text) {
    bool open = false;
    for (const char16_t c : text) {
        if (c == kStart) {
            if (open) return false;
            open = true;
        } else if (c == kEnd) {
            if (!open) return false;
            open = false;
        }
    }
    return !open;
}

int CROSMETEditText::ControlToTextIndex(WStringView text, int position) {
    int index = position;
    // Each break is two characters in the text but one in the control's count. The test uses the
    // index as already shifted, so later breaks count correctly: in a, CR, LF, b position 2
    // becomes 3, and TextIndexToControl turns 3 back into 2.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == u'\n' && static_cast<int>(i) <= index) ++index;
    return index;
}

int CROSMETEditText::TextIndexToControl(WStringView text, int index) {
    int breaks = 0;
    for (size_t i = 0; i < text.size() && static_cast<int>(i) < index; ++i)
        if (text[i] == u'\n') ++breaks;
    return index - breaks;
}

// In "a[N]b" the carets 2 and 3 are inside the token, while 1, before the start marker, and 4,
// behind the end marker, are not. Selecting gives 1 to 4 with include_end and 1 to 3 without. On
// false, sel is left unchanged.
bool CROSMETEditText::SelectToken(WStringView text, Selection& sel, bool select, bool include_end) {
    const int L = static_cast<int>(text.size());
    if (L == 0) return false;
    const int e = sel.end;
    // A selection counts by where it ends, as a caret there would: a selection of plain text
    // after a token is not inside that token.
    {
        const int c = e;
        if (c <= 0 || c >= L) return false;
        if (text[c - 1] == kEnd) return false;
        if (text[c - 1] == u'\n' && (text[c] == u'\r' || text[c] == kStart)) return false;
        int f = c;
        while (f < L && text[f] != kStart && text[f] != u'\r' && text[f] != kEnd) ++f;
        if (f >= L || text[f] != kEnd) {
            if (c - 1 == 0) return false;
            int b = c - 1;
            bool found = false;
            for (; b >= 1; --b) {
                if (text[b] == kEnd || text[b] == u'\n') return false;
                if (text[b] == kStart) {
                    found = true;
                    break;
                }
            }
            if (!found) return false;
        }
    }
    if (e < 0 || e >= L) return false;
    int start = -1;
    for (int b = e; b >= 0; --b)
        if (text[b] == kStart) {
            start = b;
            break;
        }
    if (start < 0) return false;
    const size_t close = text.find(kEnd, static_cast<size_t>(start + 1));
    if (close == WStringView::npos) return false;
    if (select) {
        sel.start = start;
        sel.end = include_end ? static_cast<int>(close) + 1 : static_cast<int>(close);
    }
    return true;
}

bool CROSMETEditText::IsCaretBeforeToken(WStringView text, Selection& sel, bool select,
                                         bool include_end) {
    const int c = sel.start;
    if (sel.start != sel.end || c >= static_cast<int>(text.size()) || c < 0 || text[c] != kStart)
        return false;
    if (select || include_end) {
        // One step past the start marker is inside the token, where SelectToken can find it. With
        // both flags false the caret stays put.
        sel.start = sel.end = c + 1;
        SelectToken(text, sel, select, include_end);
    }
    return true;
}

bool CROSMETEditText::IsCaretAfterToken(WStringView text, Selection& sel, bool select,
                                        bool include_end) {
    const int c = sel.start;
    if (sel.start != sel.end || c < 1 || c > static_cast<int>(text.size()) || text[c - 1] != kEnd)
        return false;
    if (select || include_end) {
        sel.start = sel.end = c - 1;
        SelectToken(text, sel, select, include_end);
    }
    return true;
}

}  // namespace rosmet
