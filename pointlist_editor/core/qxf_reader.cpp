/*
 * Turns QXF text into rows of the data manager's table. Both entry points empty the table and hand
 * a byte source to ReadPieces, which feeds whole lines to one QxfParser. The parser gathers words
 * in a pending row, across a code line and the point line behind it, and pushes that row when the
 * point line has been read. Only after the last piece does ResolveRow choose between target and
 * station coordinates; rows still incomplete are then erased. A format error stops the reading
 * with a message, and the rows pushed until then stay.
 */
#include "pointlist_editor/core/qxf_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "platform/message_box.h"
#include "platform/unique_fd.h"
#include "pointlist_editor/core/data_manager.h"

namespace ostrin {
namespace {

// Also the limit for one line with its line feed: a full buffer without a line feed counts as
// corrupted.
constexpr size_t kPieceSize = 32768;

// The kind after a value word: which of east (0), north (1), height (2) the line has given.
uint8_t NextKind(uint8_t k, int axis) {
    // Words 81, 82, 83 in that order step from none to east, east-north and all. The result lasts
    // only for a row without target words, because ResolveRow sets the kind anew as soon as one
    // target word was read.
    switch (axis) {
        case 0:
            if (k == kKindNone) return kKindEast;
            if (k == kKindNorth) return kKindEastNorth;
            if (k == kKindHeight) return kKindAll;
            return k;
        case 1:
            if (k == kKindNone) return kKindNorth;
            if (k == kKindEast) return kKindEastNorth;
            if (k == kKindHeight) return kKindAll;
            return k;
        default:
            return k == kKindEastNorth ? kKindAll : kKindHeight;
    }
}

// Line-by-line parser. Pieces are cut after a line feed, so a line never spans two pieces;
// the state that crosses lines (a code line waiting for its point line) lives here.
class QxfParser {
public:
    explicit QxfParser(CDataManager& dm) : dm_(dm) {}

    // Parses every line of a piece; false on a format error.
    bool Piece(std::string_view piece) {
        // Each slice keeps its line feed, since Line tells an empty "\r\n" line, which is skipped,
        // from a bare line feed, which is an error.
        size_t start = 0;
        while (start < piece.size()) {
            size_t lf = piece.find('\n', start);
            const size_t end = lf == std::string_view::npos ? piece.size() : lf + 1;
            if (!Line(piece.substr(start, end - start))) return false;
            start = end;
        }
        return true;
    }

private:
    // Used and unused words both let the walk go on; kError makes the whole read fail.
    enum class Word { kUsed, kUnused, kError };

    // A point line (11) completes row_ and pushes it, a code line (41) only fills row_ for the
    // next line, and any other start is a format error.
    bool Line(std::string_view line) {
        // A code line keeps its row only for a point line of the same form right behind it.
        if (pending_code_) {
            // The "11" is looked for behind the asterisk after a 16-character code line, else at
            // the start. If it is not there, the collected texts are dropped so that they cannot
            // reach a later point. An empty line in between drops them too, as this runs before
            // the test for one.
            pending_code_ = false;
            const size_t at = pending_width_ == 16 ? 1 : 0;
            if (!(line.size() >= at + 2 && line.substr(at, 2) == "11")) row_ = SpreadColumns{};
        }
        // This also swallows the CR LF that ReadPieces appends when the input already ended with a
        // line end.
        if (line == "\r\n") return true;
        // The words of the line lie before its line end.
        size_t content = line.size();
        if (content && line[content - 1] == '\n') {
            --content;
            if (content && line[content - 1] == '\r') --content;
        }
        line_ = line.substr(0, content);
        if (line_.empty()) return false;  // a line feed alone
        size_t p = 0;
        // The width is decided anew for each line, so both forms may occur in one input.
        n_ = 8;
        if (line_[0] == '*') {
            p = 1;
            n_ = 16;
        }
        if (line_.substr(p, 2) == "11") {
            if (!PointNumber(p)) return false;
            // PointNumber has left pos_ at the first word behind the point number.
            if (!Words(pos_)) return false;
            dm_.rows.push_back(row_);
            // Without the reset, texts and word flags of this point would show up in the next one.
            row_ = SpreadColumns{};
            return true;
        }
        if (line_.substr(p, 2) == "41") {
            // The walk starts at word 41 itself, because ParseWord stores its data as the code.
            if (!Words(p)) return false;
            pending_code_ = true;
            pending_width_ = n_;
            return true;
        }
        return false;
    }

    // The word has two index digits, four characters not looked at here, the sign at w + 6 and n_
    // data characters from w + 7.
    bool PointNumber(size_t w) {
        if (w + 7 > line_.size()) return false;
        const char sign = line_[w + 6];
        // This stays when the data holds nothing but zeros and blanks.
        SetFieldText(row_.point_id, "0");
        size_t count = 0;
        // The count may run one past the field: eight zeros and the blank behind them give 9, and
        // pos_ becomes w + 16, the start of the next word. More than n_ + 1 is a format error.
        while (w + 7 + count < line_.size() &&
               (line_[w + 7 + count] == ' ' || line_[w + 7 + count] == '0'))
            ++count;
        if (count > n_ + 1) return false;
        if (count < n_) {
            if (w + 7 + n_ > line_.size()) return false;
            // "110001+00000A12" has five leading zeros and gives "A12"; with '-' as the sign it
            // gives "-A12".
            std::string id = sign == '-' ? "-" : "";
            id.append(line_.substr(w + 7 + count, n_ - count));
            SetFieldText(row_.point_id, id);  // a 17th character (16-form, '-') is cut
            pos_ = w + n_ + 8;
        } else {
            pos_ = w + 7 + count;
        }
        return true;
    }

    // A word takes 7 characters of head, n_ of data and one blank, so words start 16 or 24
    // characters apart.
    bool Words(size_t p) {
        while (p < line_.size()) {
            const Word r = ParseWord(p);
            if (r == Word::kError) return false;
            p += n_ + 8;  // a used word, or one that is not used and passed over
        }
        return true;
    }

    bool BlankBefore(size_t w) const { return w > 0 && line_[w - 1] == ' '; }
    // The blank behind the data is not required, so the last word may end the line.
    bool Fits(size_t w) const { return w + 7 + n_ <= line_.size(); }

    Word ParseWord(size_t w) {
        if (line_[w] == 0 || w + 1 >= line_.size()) return Word::kUnused;
        const char a = line_[w], b = line_[w + 1];
        if (a < '0' || a > '9' || b < '0' || b > '9') return Word::kUnused;
        const int index = (a - '0') * 10 + (b - '0');
        const int tens = index / 10, units = index % 10;
        // Tens 4 and 7 share their fields: 41 and 71 are the code, 42 to 49 and 72 to 79 the eight
        // attributes. A word 71 on the point line therefore replaces the code from the code line
        // before it.
        if ((tens == 4 || tens == 7) && units >= 1) {
            // Units 1 is exempt because word 41 can stand at the very start of a line, with
            // nothing before it.
            if (units >= 2 && !BlankBefore(w)) return Word::kError;
            if (!Fits(w)) return Word::kError;
            std::string_view data = line_.substr(w + 7, n_);
            // "0000ROAD" becomes "ROAD". For zeros alone the search gives npos, which min turns
            // into the full length, leaving an empty text.
            data.remove_prefix(std::min(data.find_first_not_of('0'), data.size()));
            if (units == 1)
                SetFieldText(row_.code, data);
            else
                SetFieldText(row_.attributes[units - 2], data);
            return Word::kUsed;
        }
        if (tens == 8 && units >= 1 && units <= 6) {
            // Fits must hold before ReadValue, which looks at the characters up to the end of the
            // data without checks of its own.
            if (!BlankBefore(w) || !Fits(w)) return Word::kError;
            double value;
            if (!ReadValue(w, value)) return Word::kError;
            const int slot = units - 1;
            static constexpr double SpreadColumns::*kWordField[6] = {
                &SpreadColumns::target_east,   &SpreadColumns::target_north,
                &SpreadColumns::target_height, &SpreadColumns::station_east,
                &SpreadColumns::station_north, &SpreadColumns::station_height};
            static constexpr double SpreadColumns::*kAxis[3] = {
                &SpreadColumns::east, &SpreadColumns::north, &SpreadColumns::height};
            // The value is stored twice: in the field of its word, for ResolveRow, and in the axis
            // field, where the last word wins. Word 85 has slot 4, so it goes to station_north
            // and, by 4 % 3 = 1, to north.
            row_.*kWordField[slot] = value;
            row_.word_flags[slot] = 1;
            row_.kind = NextKind(row_.kind, slot % 3);
            row_.*kAxis[slot % 3] = value;
            return Word::kUsed;
        }
        return Word::kUnused;
    }

    // The unit digit sets decimals and data unit for the whole table, so after reading they are
    // those of the last value word.
    bool ReadValue(size_t w, double& value) {
        switch (line_[w + 5]) {
            case '0':
                dm_.decimals = 3, dm_.data_unit = kUnitMetre;
                break;
            case '1':
                dm_.decimals = 3, dm_.data_unit = kUnitUsFoot;
                break;
            case '6':
                dm_.decimals = 4, dm_.data_unit = kUnitMetre;
                break;
            case '7':
                dm_.decimals = 4, dm_.data_unit = kUnitUsFoot;
                break;
            case '8':
                dm_.decimals = 5, dm_.data_unit = kUnitMetre;
                break;
            default:
                return false;
        }
        const char s = line_[w + 6];
        if (s != '+' && s != '-') return false;
        std::string_view data = line_.substr(w + 7, n_);
        // A field of zeros or blanks alone becomes empty and reads as 0.
        data.remove_prefix(std::min(data.find_first_not_of(" 0"), data.size()));
        double number = 0;
        if (!data.empty()) {
            // from_chars would accept a second minus sign as well as "inf" and "nan"; testing the
            // first character keeps them out.
            if (!(data[0] >= '0' && data[0] <= '9') && data[0] != '.') return false;
            auto [end, ec] = std::from_chars(data.data(), data.data() + data.size(), number,
                                             std::chars_format::fixed);
            if (ec != std::errc() || end != data.data() + data.size()) return false;
        }
        // With digit '0', 00012345 gives 12345 / 1000 = 12.345 m; with digit '1' it is 12.345 US
        // feet, stored as about 3.76276 m.
        value = number * (s == '-' ? -1.0 : 1.0) * UnitFactor(dm_.data_unit) /
                std::pow(10.0, dm_.decimals);
        return true;
    }

    CDataManager& dm_;
    SpreadColumns row_{};
    // Points into the buffer of ReadPieces, which is shifted after each piece, so it is valid only
    // while its line is parsed.
    std::string_view line_;
    size_t n_ = 8;
    size_t pos_ = 0;
    bool pending_code_ = false;
    size_t pending_width_ = 8;
};

// Target words win over station words; a row that stays incomplete is dropped later.
void ResolveRow(SpreadColumns& r) {
    const int32_t* f = r.word_flags;
    const bool te = f[0], tn = f[1], th = f[2], se = f[3], sn = f[4], sh = f[5];
    // A row without target words passes through unchanged, with the axis values from ParseWord and
    // the kind from NextKind.
    if (te && tn) {
        r.east = r.target_east;
        r.north = r.target_north;
        if (th) {
            r.height = r.target_height;
            r.kind = kKindAll;
        } else {
            r.kind = kKindEastNorth;
        }
    } else if (th) {
        // A target height without the full target pair gives a height-only row, even if station
        // east and north were read.
        r.height = r.target_height;
        r.kind = kKindHeight;
    } else if (te || tn) {
        // Half a target pair is not mixed with station values: the station pair replaces both.
        if (se && sn) {
            r.east = r.station_east;
            r.north = r.station_north;
            if (sh) {
                r.height = r.station_height;
                r.kind = kKindAll;
            } else {
                r.kind = kKindEastNorth;
            }
        } else if (sh) {
            r.height = r.station_height;
            r.kind = kKindHeight;
        } else {
            // Serves as an incomplete kind here, so that ReadPieces drops the row.
            r.kind = kKindNorth;
        }
    }
}

// Cuts the input into pieces of at most 32768 bytes, each ending behind a line feed; the last
// one gets CR LF appended. `fill` appends up to n more bytes and returns how many it gave.
bool ReadPieces(CDataManager& dm, const std::function<size_t(char*, size_t)>& fill) {
    QxfParser parser(dm);
    // The two extra bytes are for the CR LF put behind the last piece.
    std::vector<char> buf(kPieceSize + 2);
    size_t have = 0;
    bool eof = false;
    auto corrupted = [&] {
        dm.host().Box(text::kQxfCorrupted, platform::MB_OK | platform::MB_ICONSTOP);
        return false;
    };
    for (;;) {
        // The source may give less than asked for; only 0 means its end.
        while (!eof && have < kPieceSize) {
            const size_t got = fill(buf.data() + have, kPieceSize - have);
            if (got == 0) eof = true;
            have += got;
        }
        if (eof) {
            buf[have++] = '\r';
            buf[have++] = '\n';
            if (!parser.Piece({buf.data(), have})) return corrupted();
            break;
        }
        const void* last = nullptr;
        for (size_t i = have; i-- > 0;)
            if (buf[i] == '\n') {
                last = &buf[i];
                break;
            }
        if (!last) return corrupted();  // a line longer than a piece
        const size_t used = static_cast<const char*>(last) - buf.data() + 1;
        if (!parser.Piece({buf.data(), used})) return corrupted();
        // The start of the unfinished line moves to the front, and the next fill continues it
        // there.
        std::memmove(buf.data(), buf.data() + used, have - used);
        have -= used;
    }
    // ReadValue has already converted every coordinate to metres; data_unit keeps the unit of the
    // file.
    dm.document_unit = kUnitMetre;
    // Must come before the erasing, because it can turn an incomplete kind into a complete one and
    // the other way round.
    for (auto& r : dm.rows) ResolveRow(r);
    const size_t before = dm.rows.size();
    std::erase_if(dm.rows, [](const SpreadColumns& r) { return !IsCompleteKind(r.kind); });
    if (dm.rows.size() != before) {
        // After drops, memory is given back only when less than three quarters is in use, for
        // example below 750 rows at a capacity of 1000.
        if (dm.rows.size() < dm.rows.capacity() / 4 * 3) dm.rows.shrink_to_fit();
        dm.host().Box(text::kWrongCoordinates, platform::MB_OK | platform::MB_ICONINFORMATION);
    }
    return true;
}

}  // namespace

bool ReadQxfFile(CDataManager& dm, const std::string& path) {
    const platform::UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) return false;
    const int fd = file.get();
    // One row per line at most: room for them all at once, so the table never doubles.
    // A row comes only from a point line ("11" or "*11" at its start): room for them all.
    size_t points = 0;
    {
        std::vector<char> buf(1 << 16);
        ssize_t n;
        int col = 0;
        // The first characters of the current line. Together with col they outlive a block, so a
        // line start split between two reads is still recognized.
        char head[3] = {};
        while ((n = ::read(fd, buf.data(), buf.size())) > 0) {
            const char* p = buf.data();
            const char* end = p + n;
            while (p < end) {
                // The start of this line is settled; if its line feed is not in this block, col
                // stays 3 and the search goes on in the next.
                if (col >= 3) {
                    p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
                    if (!p) break;
                    ++p;
                    col = 0;
                    continue;
                }
                const char c = *p++;
                if (c == '\n') {
                    col = 0;
                    continue;
                }
                head[col++] = c;
                if (col == 2 && head[0] == '1' && head[1] == '1') {
                    ++points;
                    col = 3;
                } else if (col == 3 && head[0] == '*' && head[1] == '1' && head[2] == '1') {
                    ++points;
                }
            }
        }
        // The parser reads the same descriptor from the start again, so input that cannot be
        // rewound, such as a pipe, is refused.
        if (n < 0 || ::lseek(fd, 0, SEEK_SET) != 0) return false;
    }
    try {
        // The old rows are let go before the new room is reserved, so that both tables need not
        // fit in memory together.
        dm.rows.clear();
        dm.rows.shrink_to_fit();
        dm.rows.reserve(points);
        return ReadPieces(dm, [fd](char* out, size_t n) -> size_t {
            for (;;) {
                const ssize_t got = ::read(fd, out, n);
                // Returning 0 here would tell ReadPieces that the input had ended, so an
                // interrupted read is repeated.
                if (got < 0 && errno == EINTR) continue;
                return got > 0 ? size_t(got) : 0;
            }
        });
    } catch (const std::bad_alloc&) {
        return false;  // no memory for the rows: no message, as for a file that cannot be read
    }
}

bool ReadQxfBytes(CDataManager& dm, std::string_view bytes) {
    dm.rows.clear();
    size_t at = 0;
    return ReadPieces(dm, [&](char* out, size_t n) {
        // At the end k becomes 0, which is the end signal ReadPieces waits for.
        const size_t k = std::min(n, bytes.size() - at);
        std::memcpy(out, bytes.data() + at, k);
        at += k;
        return k;
    });
}

}  // namespace ostrin
