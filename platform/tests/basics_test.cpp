/*
 * Checks the small platform helpers against zlib, the C library and the file system: checksums,
 * code page and number text, line splitting, atomic file replacement, paths, events, clock,
 * descriptors and locks. Tests that need files make their own temporary ones and look at the
 * result on disk, not just at return values. What the tests share is process-wide state: locale,
 * umask and current clock are changed for part of a test and set again before its end, so running
 * them in parallel threads of one process would let them disturb each other.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <clocale>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/c_locale.h"
#include "platform/clock.h"
#include "platform/crc32.h"
#include "platform/event.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"
#include "platform/unique_fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <climits>
#include <cmath>

using namespace platform;

// The sizes cover empty input, lengths on either side of 8 and one just past 65536, so code that
// works in blocks is also tried on its leftovers. The fixed seed gives the same bytes on every
// run.
TEST(Crc32, MatchesZlibOnRandomDataAndSplits) {
    std::mt19937 rng(42);
    for (size_t size : {0u, 1u, 7u, 8u, 9u, 63u, 1000u, 65537u}) {
        std::string data(size, '\0');
        for (auto& c : data) c = char(rng());
        const uint32_t ref =
            crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
        EXPECT_EQ(Crc32(data), ref) << size;
        // The CRC of the first part is the start value for the rest, and the result must equal the
        // CRC of the whole. Size 7 splits into 2 and 5 bytes; sizes 0 and 1 give an empty first
        // part, so the CRC of nothing has to be a neutral start value.
        const size_t half = size / 3;
        EXPECT_EQ(Crc32(data.substr(half), Crc32(data.substr(0, half))), ref) << size;
    }
    // The standard check value of CRC-32 pins the result without relying on zlib.
    EXPECT_EQ(Crc32(std::string_view("123456789")), 0xCBF43926u);
}

// All bytes but NUL go through both UTF-8 and UTF-16. That includes the few positions to which the
// code page assigns no character, such as 0x81: they must survive as well, or old text would
// change when it is read and saved.
TEST(Text, Cp1252RoundTripsEveryByte) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += char(b);
    const auto back = Utf8ToCp1252(Cp1252ToUtf8(all));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, all);
    EXPECT_EQ(Utf16ToCp1252(Cp1252ToUtf16(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");  // euro sign
}

// A conversion that would lose something yields no value at all, instead of a text with
// substitutes in it. Callers therefore have to test the result before using it.
TEST(Text, RefusesWhatTheCodePageCannotHold) {
    EXPECT_FALSE(Utf8ToCp1252("\xE4\xB8\xAD"));  // a CJK character
    EXPECT_FALSE(Utf8ToCp1252("\xC3"));          // truncated sequence
    EXPECT_FALSE(Utf16ToCp1252(std::u16string(1, char16_t(0x0416))));
}

TEST(CLocale, NumbersIgnoreTheProcessLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string that the pointer
    // refers to.
    const std::string saved = old ? old : "C";
    // A locale with a decimal comma, when the machine has one; the check holds either way.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    // Under a comma locale plain printf would give "1234,500" here.
    EXPECT_EQ(CFormat("%.3f", 1234.5), "1234.500");
    // Blanks around the number are accepted, while other trailing text makes the parse fail, as
    // "1.2x" shows below.
    EXPECT_EQ(ParseDouble(" 1.25 "), 1.25);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_FALSE(ParseDouble("1.2x"));
    EXPECT_FALSE(ParseDouble(""));
    EXPECT_EQ(ParseInt("+12"), 12);
    EXPECT_FALSE(ParseInt("12 3"));
    // The result is longer than a small fixed buffer would hold and must come back uncut.
    EXPECT_EQ(CFormat("%s", std::string(1000, 'x').c_str()).size(), 1000u);
}

// The temporary name only supplies a unique prefix; the file under test is that name with ".txt"
// added. The second write shows that an existing target is replaced, not refused.
TEST(Files, AtomicWriteReplacesAndKeepsOldOnFailure) {
    const std::string dir = MakeTempFile("files-test-");
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + ".txt";
    ASSERT_TRUE(WriteFileAtomically(path, "first"));
    ASSERT_TRUE(WriteFileAtomically(path, "second"));
    EXPECT_EQ(ReadFile(path), "second");
    std::string error;
    EXPECT_FALSE(WriteFileAtomically("/nonexistent-dir/x.txt", "x", &error));
    EXPECT_FALSE(error.empty());
    // A lone LF gains a CR, but an existing CR LF pair is left alone, so converting a text twice
    // does no harm.
    EXPECT_EQ(ToCrLf("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
    ::unlink(path.c_str());
    // A new file gets 0666 under the umask, read without changing it.
    const mode_t old_mask = ::umask(027);
    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    // umask returns the mask it replaces, so this one call restores the old mask and proves that
    // the write left 027 in force.
    EXPECT_EQ(::umask(old_mask), mode_t(027));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // 0666 with the bits of 027 removed is 0640.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ::unlink(path.c_str());
    ::unlink(dir.c_str());
}

// The target keeps its old bytes until Commit, whether the writer is abandoned or still open. The
// mode 0600 is set first so that the end of the test can tell whether the replacement took it
// over.
TEST(Files, PiecewiseAtomicWriteReplacesOnlyOnCommit) {
    platform::testing::ScopedTempDir dir;
    const std::string path = dir.Write("target", "old");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    {
        // Leaving the block without Commit is the way to give up a write: the destructor drops
        // what was written so far.
        AtomicFileWriter abandoned(path);
        ASSERT_TRUE(abandoned.Write("new and"));
    }
    EXPECT_EQ(ReadFile(path), "old");
    {
        AtomicFileWriter writer(path);
        ASSERT_TRUE(writer.ok());
        EXPECT_TRUE(writer.Write("new "));
        // An empty piece counts as a success and adds nothing.
        EXPECT_TRUE(writer.Write(""));
        EXPECT_TRUE(writer.Write("bytes"));
        EXPECT_EQ(ReadFile(path), "old");
        EXPECT_TRUE(writer.Commit());
        // After Commit the writer is finished, and a further piece is refused instead of reaching
        // the new file.
        EXPECT_FALSE(writer.Write("more"));
    }
    EXPECT_EQ(ReadFile(path), "new bytes");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1u);  // no temporary left behind

    // The failure happens in the constructor. Later calls stay harmless and return false, and the
    // error text remains readable, so a caller may check once at the end.
    AtomicFileWriter nowhere(dir.File("missing/x"));
    EXPECT_FALSE(nowhere.ok());
    EXPECT_FALSE(nowhere.Write("x"));
    EXPECT_FALSE(nowhere.Commit());
    EXPECT_FALSE(nowhere.error().empty());
}

TEST(Paths, SafeFileNames) {
    // Names that are empty, mean a folder, contain a separator or hold control characters are
    // refused. Two dots inside a longer name, as in "a..b" below, are fine because they are no
    // path component.
    for (const char* bad : {"", ".", "..", "a/b", "x\ny", "\x01"})
        EXPECT_FALSE(IsSafeFileName(bad));
    for (const char* good : {"JOB1.XML", "a..b", "Punkte 1"}) EXPECT_TRUE(IsSafeFileName(good));
    EXPECT_EQ(DirName("/a/b/c.txt"), "/a/b");
    EXPECT_EQ(BaseName("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
}

// An auto-reset event hands each Set to one successful wait, whereas a manual one satisfies every
// wait until ResetEvent.
TEST(Events, AutoResetWakesOneWaitManualStaysSet) {
    Event autoEv(Event::Reset::Auto);
    EXPECT_FALSE(autoEv.Wait(10));
    // It does not matter whether Set runs before or after the wait begins: the event stays set
    // until a wait takes it.
    std::thread t([&] { autoEv.Set(); });
    EXPECT_TRUE(autoEv.Wait(5000));
    t.join();
    EXPECT_FALSE(autoEv.IsSet());
    autoEv.Set();
    EXPECT_TRUE(autoEv.Wait(0));  // a poll that sees the event resets it
    EXPECT_FALSE(autoEv.Wait(0));

    Event manual(Event::Reset::Manual);
    manual.Set();
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.Wait(0));
    manual.ResetEvent();
    EXPECT_FALSE(manual.Wait(0));
}

// Sleep and GetTickCount both go through the clock that ScopedClock puts in force, so a minute
// passes at once. Subtracting unsigned ticks gives the right span even if the counter wraps in
// between.
TEST(Clock, FakeClockMakesSleepsFree) {
    FakeClock fake(5000);
    ScopedClock scope(fake);
    const uint32_t before = GetTickCount();
    Sleep(60000);
    EXPECT_EQ(GetTickCount() - before, 60000u);
}

TEST(CLocale, LeadingIntReadsAsAtoiAndClamps) {
    struct Case {
        const char* text;
        long long value;
        size_t used;
    };
    // The used count includes leading space and sign: "  \t-17abc" takes 3 + 1 + 2 = 6. Without a
    // digit nothing is used, not even the sign. A number out of range clamps to the limit but
    // still uses all its digits, and leading zeros do not count towards overflow, as the 25-digit
    // text for 12 shows.
    const Case cases[] = {
        {"42", 42, 2},
        {"  \t-17abc", -17, 6},
        {"+5,", 5, 2},
        {"+-5", 0, 0},
        {"-", 0, 0},
        {"abc", 0, 0},
        {"", 0, 0},
        {"\n\r7", 7, 3},
        {"007x", 7, 3},
        {"9223372036854775807", LLONG_MAX, 19},
        {"99999999999999999999999", LLONG_MAX, 23},
        {"-9223372036854775808", LLONG_MIN, 20},
        {"-99999999999999999999999", LLONG_MIN, 24},
        {"9223372036854775808", LLONG_MAX, 19},
        {"-9223372036854775809", LLONG_MIN, 20},
        {"0000000000000000000000012", 12, 25},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a call that fails to store 0 is noticed.
        size_t used = 99;
        EXPECT_EQ(LeadingInt(c.text, &used), c.value) << c.text;
        EXPECT_EQ(used, c.used) << c.text;
    }
    size_t used = 99;
    // With Blanks a newline is not skipped as leading space, so the number behind it is not
    // reached.
    EXPECT_EQ(LeadingInt("\n5", &used, LeadingSpace::Blanks), 0);
    EXPECT_EQ(used, 0u);
    EXPECT_EQ(LeadingInt(std::string_view("12345", 2)), 12) << "stops at the view's end";
}

TEST(CLocale, LeadingDoubleReadsAsStrtodWhateverTheLocale) {
    std::setlocale(LC_ALL, "de_DE.UTF-8");  // a comma locale, when installed
    struct Case {
        const char* text;
        double value;
        size_t used;
    };
    // An exponent without digits is left unread, so "1e" uses one character. A comma ends the
    // number even where the locale has a decimal comma, and "0x10" is read as hexadecimal, as
    // strtod does.
    const Case cases[] = {
        {"1.5", 1.5, 3}, {"  -2.25e2m", -225.0, 9}, {"+.5", 0.5, 3},   {"+-5", 0, 0}, {"-.", 0, 0},
        {"1e", 1.0, 1},  {"1,5", 1.0, 1},           {"0x10", 16.0, 4}, {"abc", 0, 0}, {"", 0, 0},
    };
    for (const Case& c : cases) {
        size_t used = 99;
        EXPECT_EQ(LeadingDouble(c.text, &used), c.value) << c.text;
        EXPECT_EQ(used, c.used) << c.text;
    }
    EXPECT_TRUE(std::isinf(LeadingDouble("1e999")));
    EXPECT_TRUE(std::isinf(LeadingDouble("-inf")));
    EXPECT_TRUE(std::isnan(LeadingDouble("nan")));
    const std::string longer = std::string(200, ' ') + "+3.25";
    EXPECT_EQ(LeadingDouble(longer), 3.25) << "the slow path copies a long text whole";
    EXPECT_EQ(LeadingDouble(std::string_view("2.75", 3)), 2.7) << "stops at the view's end";
    std::setlocale(LC_ALL, "C");
}

// The modes differ in what a CR means: Lf keeps it as text, CrLf drops one before the LF or at the
// end of the text, CrRunLf drops a whole run, and Cr lets it end a line by itself. In each mode a
// final line end opens no further empty line.
TEST(Text, SplitLinesKeepsEachReadersLineEnds) {
    using V = std::vector<std::string_view>;
    struct Case {
        const char* text;
        LineEnds ends;
        V lines;
    };
    // In Cr mode CR LF counts as one end but LF CR as two, so "c\n\rd" gives "c", "" and "d".
    const Case cases[] = {
        {"", LineEnds::Lf, {}},
        {"a\nb", LineEnds::Lf, {"a", "b"}},
        {"a\n\nb\n", LineEnds::Lf, {"a", "", "b"}},
        {"a\r\nb\r", LineEnds::Lf, {"a\r", "b\r"}},
        {"a\r\nb\r", LineEnds::CrLf, {"a", "b"}},
        {"a\r\r\nb", LineEnds::CrLf, {"a\r", "b"}},
        {"a\r\r\nb\r\r", LineEnds::CrRunLf, {"a", "b"}},
        {"a\rb\r\nc\n\rd", LineEnds::Cr, {"a", "b", "c", "", "d"}},
        {"a\r\r\n", LineEnds::Cr, {"a", ""}},
        {"x\ry", LineEnds::CrLf, {"x\ry"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitLines(c.text, c.ends), c.lines) << c.text;
}

// The plain number in raw outlives its owners, so fcntl can ask afterwards whether the descriptor
// is really closed. Nothing may open another descriptor before that check, since the system would
// reuse the number.
TEST(Handles, UniqueFdAndUniqueFileCloseOnceAndMove) {
    int raw = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(raw, 0);
    {
        UniqueFd a(raw);
        UniqueFd b(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(b.get(), raw);
        UniqueFd c;
        c = std::move(b);
        EXPECT_TRUE(c.Close());
        EXPECT_FALSE(c);
        EXPECT_TRUE(c.Close()) << "closing an empty owner is no failure";
    }
    EXPECT_EQ(::fcntl(raw, F_GETFD), -1) << "closed";
    {
        UniqueFd owner(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        raw = owner.get();
    }
    EXPECT_EQ(::fcntl(raw, F_GETFD), -1) << "closed by the destructor";

    UniqueFile full(std::fopen("/dev/full", "wb"));
    ASSERT_TRUE(full);
    // The byte stays in the stdio buffer, so the full device is not noticed until the close
    // flushes it. This is why the result of Close matters for written files.
    std::fputs("x", full.get());
    EXPECT_FALSE(full.Close()) << "a write error shows at the close";
    UniqueFile moved(std::fopen("/dev/null", "rb"));
    UniqueFile other = std::move(moved);
    EXPECT_FALSE(moved);
    EXPECT_TRUE(other.Close());
}

TEST(FileLockTest, TryFailsWhileHeldAndFailuresAreReported) {
    const std::string path = MakeTempFile("file-lock-");
    ASSERT_FALSE(path.empty());
    {
        FileLock first = FileLock::Acquire(path);
        ASSERT_TRUE(first.Held());
        EXPECT_EQ(first.status(), FileLock::Status::Held);
        // The second attempt comes from the same process and still fails, so the lock works
        // between owners and not just between processes.
        const FileLock second = FileLock::TryAcquire(path);
        EXPECT_FALSE(second.Held());
        EXPECT_EQ(second.status(), FileLock::Status::HeldElsewhere);

        // A waiting holder gets the lock once the first lets go.
        std::atomic<bool> got{false};
        std::thread waiter([&] { got = FileLock::Acquire(path).Held(); });
        // Gives the waiter time to reach the lock. The check after it holds even if the thread is
        // slow, because first still owns the lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(got);
        // Must come before the join: the waiter cannot finish while first holds the lock.
        first.Release();
        waiter.join();
        EXPECT_TRUE(got);
    }
    EXPECT_TRUE(FileLock::TryAcquire(path).Held()) << "released with its owner";

    const FileLock none = FileLock::Acquire("/nonexistent-dir/x.lock");
    EXPECT_FALSE(none.Held());
    EXPECT_EQ(none.status(), FileLock::Status::Failed);
    EXPECT_EQ(none.Error(), ENOENT);
    ::unlink(path.c_str());
}

// Given a file name, ReplaceOnSuccess builds the new file under that name in a private folder.
// This suits a writer that needs the final name while it works.
TEST(Files, ReplaceOnSuccessReplacesOnlyOnCommit) {
    const std::string base = MakeTempFile("replace-test-");
    ASSERT_FALSE(base.empty());
    const std::string dest = base + ".db";
    ASSERT_TRUE(WriteFileAtomically(dest, "old"));
    ::chmod(dest.c_str(), 0640);
    std::string folder;
    {
        ReplaceOnSuccess target(dest, BaseName(dest));
        ASSERT_TRUE(target.ok());
        // Copied, because the path is needed after target is gone.
        folder = target.tempFolder();
        EXPECT_EQ(BaseName(target.tempPath()), BaseName(dest));
        ASSERT_TRUE(WriteFileAtomically(target.tempPath(), "abandoned"));
    }
    EXPECT_EQ(ReadFile(dest), "old");
    EXPECT_FALSE(FileExists(folder)) << "the private folder goes with it";
    {
        ReplaceOnSuccess target(dest, BaseName(dest));
        ASSERT_TRUE(WriteFileAtomically(target.tempPath(), "new"));
        EXPECT_TRUE(target.Commit());
    }
    EXPECT_EQ(ReadFile(dest), "new");
    struct stat st {};
    ASSERT_EQ(::stat(dest.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "keeps the mode of the file it replaces";
    // A name that leads out of the private folder is refused at construction.
    EXPECT_FALSE(ReplaceOnSuccess(dest, "../escape").ok());
    ::unlink(dest.c_str());
    ::unlink(base.c_str());
}

// Without a file name the new content is built in a hidden file next to the target, and no folder
// is made. The unusual mode 0604 makes it visible that the mode comes from the old file.
TEST(Files, ReplaceOnSuccessOfAPlainFileBuildsBesideItWithoutAFolder) {
    platform::testing::ScopedTempDir dir;
    const std::string dest = dir.Write("dest.txt", "old");
    ::chmod(dest.c_str(), 0604);
    {
        ReplaceOnSuccess target(dest);
        ASSERT_TRUE(target.ok());
        EXPECT_TRUE(target.tempFolder().empty());
        EXPECT_EQ(DirName(target.tempPath()), dir.path());
        // Searching backwards from position 0 can match at the start only, so this is a prefix
        // test.
        EXPECT_EQ(BaseName(target.tempPath()).rfind(".dest.txt.", 0), 0u) << "hidden, named";
        struct stat st {};
        // lstat does not follow links, so the temporary itself must be a regular file, and it
        // exists as soon as the object is built.
        ASSERT_EQ(::lstat(target.tempPath().c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        ASSERT_TRUE(WriteFileAtomically(target.tempPath(), "abandoned"));
    }
    EXPECT_EQ(ReadFile(dest), "old");
    {
        ReplaceOnSuccess target(dest);
        ASSERT_TRUE(WriteFileAtomically(target.tempPath(), "new"));
        EXPECT_TRUE(target.Commit());
    }
    EXPECT_EQ(ReadFile(dest), "new");
    struct stat st {};
    ASSERT_EQ(::stat(dest.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"dest.txt"}) << "nothing left beside it";
    EXPECT_FALSE(ReplaceOnSuccess(dir.File("no-folder/dest.txt")).ok());
}
